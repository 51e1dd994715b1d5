#pragma once

class frmMain;
class QWidget;

// The menu commands that open record windows; each window's folder defines its own.
QWidget* OpenAddCrop(frmMain* main);
QWidget* OpenUpdateCrop(frmMain* main);
QWidget* OpenUpdateConfig(frmMain* main);
QWidget* OpenAddEquip(frmMain* main);
QWidget* OpenUpdateEquip(frmMain* main);
QWidget* OpenAddVendor(frmMain* main);
QWidget* OpenUpdateVendor(frmMain* main);
QWidget* OpenRemoval(frmMain* main);
