/*
 * Builds a complete light palette from a window's background and text colours. It sets every role
 * in the Active, Inactive and Disabled groups, so that nothing falls back to the desktop scheme.
 * UseFixedColours applies the palette to a window, and NamedFont builds the fonts those windows
 * use from lists of families.
 */
#include "shell/colours.h"

#include <QWidget>

QPalette FixedPalette(const QColor& background, const QColor& text) {
    // Classic light desktop colours: white fields, light grey buttons, blue selection.
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor button(240, 240, 240);
    // Dimmed, yet still 5:1 against a white field or a grey button.
    const QColor disabled(100, 100, 100);
    // The palette starts from the default, but every role used here is set in each of the three
    // groups.
    QPalette p;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Active and Inactive get the same colours, so the window looks the same whether or not it
        // has focus. Disabled gets dim text, fields in the button grey, and a grey highlight with
        // black text.
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, off ? disabled : text);
        p.setColor(group, QPalette::Base, off ? button : white);
        p.setColor(group, QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(group, QPalette::Text, off ? disabled : black);
        p.setColor(group, QPalette::PlaceholderText, QColor(110, 110, 110));
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, off ? disabled : black);
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, QColor(227, 227, 227));
        p.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        p.setColor(group, QPalette::Dark, QColor(160, 160, 160));
        p.setColor(group, QPalette::Shadow, QColor(105, 105, 105));
        p.setColor(group, QPalette::Highlight, off ? QColor(200, 200, 200) : QColor(0, 90, 180));
        p.setColor(group, QPalette::HighlightedText, off ? black : white);
        p.setColor(group, QPalette::Link, QColor(0, 0, 238));
        p.setColor(group, QPalette::LinkVisited, QColor(85, 26, 139));
        p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(group, QPalette::ToolTipText, black);
    }
    return p;
}

void UseFixedColours(QWidget* window, const QColor& background, const QColor& text) {
    // Without auto-fill, a child widget would not paint its background from the palette's Window
    // colour.
    window->setAutoFillBackground(true);
    window->setPalette(FixedPalette(background, text));
}

QFont NamedFont(const QStringList& families, double points, bool bold) {
    QFont font;
    // The families are tried in order, and the first one installed is used.
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
