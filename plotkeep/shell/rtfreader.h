#pragma once

#include <QByteArray>
#include <QString>

// Turns a small rich-text (RTF) document into HTML: paragraphs, line breaks, bold, italic,
// underline, escaped characters, \'hh (Windows-1252) and \uN. Groups and control words it
// does not know (font and colour tables, pictures) and \binN data are skipped, never shown
// as text.
QString RtfToHtml(const QByteArray& rtf);
