#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The light look of a window whose colours are fixed (the white record windows, the green
// splash, the grey About box), whatever the desktop's colour scheme. Setting only the
// background leaves text, fields and buttons in the desktop's colours, which on a dark
// scheme puts near-white text on the fixed light background; so every role is set, in
// every colour group, and the window reads the same everywhere.
QPalette FixedPalette(const QColor& background, const QColor& text = Qt::black);

// Gives `window` the fixed palette and paints its background with it. Its children inherit
// the palette, so fields, buttons and lists inside it follow.
void UseFixedColours(QWidget* window, const QColor& background, const QColor& text = Qt::black);
