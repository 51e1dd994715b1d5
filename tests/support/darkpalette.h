/*
 * Builds one dark palette for tests. The Active, Inactive and Disabled groups get the same
 * colours, except that the Disabled group's window text, text and button text use the dimmed grey
 * instead of near-white.
 */
#pragma once

#include <QPalette>

// A dark desktop colour scheme like the ones KDE hands to Qt from kdeglobals: near-white
// text on near-black windows, fields and buttons.
inline QPalette DarkDesktopPalette() {
    const QColor text(252, 252, 252);
    const QColor dimmed(110, 113, 116);
    // Starts from a default QPalette, so any role the loop does not set keeps its default colour.
    QPalette p;
    for (const QPalette::ColorGroup g :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only WindowText, Text and ButtonText follow this flag; highlighted, tooltip, placeholder
        // and bright text stay the same in every group.
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, QColor(32, 35, 38));
        p.setColor(g, QPalette::WindowText, off ? dimmed : text);
        p.setColor(g, QPalette::Base, QColor(20, 22, 24));
        p.setColor(g, QPalette::AlternateBase, QColor(29, 31, 34));
        p.setColor(g, QPalette::Text, off ? dimmed : text);
        p.setColor(g, QPalette::PlaceholderText, QColor(161, 169, 177));
        p.setColor(g, QPalette::Button, QColor(41, 44, 48));
        p.setColor(g, QPalette::ButtonText, off ? dimmed : text);
        p.setColor(g, QPalette::BrightText, QColor(255, 255, 255));
        p.setColor(g, QPalette::Light, QColor(64, 69, 75));
        p.setColor(g, QPalette::Midlight, QColor(52, 56, 61));
        p.setColor(g, QPalette::Mid, QColor(30, 32, 35));
        p.setColor(g, QPalette::Dark, QColor(16, 17, 18));
        p.setColor(g, QPalette::Shadow, QColor(0, 0, 0));
        p.setColor(g, QPalette::Highlight, QColor(61, 174, 233));
        p.setColor(g, QPalette::HighlightedText, text);
        p.setColor(g, QPalette::Link, QColor(29, 153, 243));
        p.setColor(g, QPalette::LinkVisited, QColor(155, 89, 182));
        p.setColor(g, QPalette::ToolTipBase, QColor(41, 44, 48));
        p.setColor(g, QPalette::ToolTipText, text);
    }
    return p;
}
