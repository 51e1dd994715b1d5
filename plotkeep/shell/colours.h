#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>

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

// A font by its families (the first one installed is used), point size and weight. The
// fixed-colour windows set their fonts as fonts: a style sheet on a widget draws it in the
// desktop's colours instead of the window's.
QFont NamedFont(const QStringList& families, double points, bool bold);
