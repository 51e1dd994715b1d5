#include "shell/rtfreader.h"

#include <QStringDecoder>
#include <QVector>

#include <algorithm>
#include <cctype>

namespace {

struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false; // inside a destination that holds no text
    int unicodeSkip = 1;
};

// Consulted only for the first control word of a group, so a table's whole group is hidden; the
// word must match exactly.
bool isDestinationToSkip(const QByteArray& word) {
    static const QByteArray skipped[] = {
        "fonttbl",   "colortbl",  "stylesheet",   "info",      "pict",
        "object",    "header",    "footer",       "listtable", "listoverridetable",
        "generator", "themedata", "latentstyles", "datastore", "xmlnstbl",
        "rsidtbl"};
    for (const QByteArray& s : skipped) {
        if (word == s) {
            return true;
        }
    }
    return false;
}

// bold_, italic_ and underline_ mirror the tags open at the end of html_. html_ sits inside a <p>
// that finish adds, so paragraph() only closes one paragraph and opens the next.
class Writer {
  public:
    void text(const QString& s, const State& st) {
        if (st.skip || s.isEmpty()) {
            return;
        }
        sync(st);
        html_ += s.toHtmlEscaped();
    }
    // Open tags are closed first so they never cross a paragraph; the next text reopens them
    // through sync. For example "a\par b" gives "<p>a</p>\n<p>b</p>".
    void paragraph(const State& st) {
        if (st.skip) {
            return;
        }
        closeSpans();
        html_ += QStringLiteral("</p>\n<p>");
    }
    // Spans stay open, because a <br/> may sit inside b, i or u.
    void lineBreak(const State& st) {
        if (!st.skip) {
            html_ += QStringLiteral("<br/>");
        }
    }
    // Example: "x\par" leaves html_ as "x</p>\n<p>". That wraps to "<p>x</p>\n<p></p>", and
    // chopping the 8 characters of "\n<p></p>" gives "<p>x</p>". Empty paragraphs left over from
    // repeated \par get &nbsp; so they keep their height.
    QString finish() {
        closeSpans();
        QString out = QStringLiteral("<p>") + html_ + QStringLiteral("</p>");
        // A closing \par ends the last paragraph; it opens no new one.
        if (out.endsWith(QStringLiteral("\n<p></p>"))) {
            out.chop(8);
        }
        out.replace(QStringLiteral("<p></p>"), QStringLiteral("<p>&nbsp;</p>"));
        return out;
    }

  private:
    // On any change all open tags are closed and the wanted ones reopened in the fixed order b, i,
    // u. closeSpans closes them in reverse, so the tags always nest properly.
    void sync(const State& st) {
        if (st.bold == bold_ && st.italic == italic_ && st.underline == underline_) {
            return;
        }
        closeSpans();
        if (st.bold) {
            html_ += QStringLiteral("<b>");
        }
        if (st.italic) {
            html_ += QStringLiteral("<i>");
        }
        if (st.underline) {
            html_ += QStringLiteral("<u>");
        }
        bold_ = st.bold;
        italic_ = st.italic;
        underline_ = st.underline;
    }
    void closeSpans() {
        if (underline_) {
            html_ += QStringLiteral("</u>");
        }
        if (italic_) {
            html_ += QStringLiteral("</i>");
        }
        if (bold_) {
            html_ += QStringLiteral("</b>");
        }
        bold_ = italic_ = underline_ = false;
    }
    QString html_;
    bool bold_ = false, italic_ = false, underline_ = false;
};

} // namespace

// Each byte is handled by the first case that matches: a brace, a line break (ignored), a plain
// run, or a backslash with the symbol or word after it.
QString RtfToHtml(const QByteArray& rtf) {
    Writer out;
    QVector<State> stack;
    State st;
    QStringDecoder cp1252("windows-1252");
    int pendingSkip = 0; // characters still to drop after a \uN
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    // True only from a '{' until the next token. This lets the destination check apply to a
    // group's first control word only.
    bool groupStart = false;
    while (i < n) {
        const char c = rtf[i];
        // A group's brace ends the characters a \uN skips: they stand in for the Unicode
        // character within its own group and never swallow what follows it.
        if (c == '{') {
            stack.push_back(st);
            groupStart = true;
            pendingSkip = 0;
            ++i;
            continue;
        }
        if (c == '}') {
            // A stray '}' with nothing pushed keeps the current state rather than failing.
            if (!stack.isEmpty()) {
                st = stack.takeLast();
            }
            groupStart = false;
            pendingSkip = 0;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            groupStart = false;
            if (pendingSkip > 0) {
                --pendingSkip;
                ++i;
                continue;
            }
            // A run ends at the next byte with a meaning of its own, and is decoded as
            // Windows-1252.
            qsizetype j = i;
            while (j < n && rtf[j] != '\\' && rtf[j] != '{' && rtf[j] != '}' && rtf[j] != '\r' &&
                   rtf[j] != '\n') {
                ++j;
            }
            out.text(cp1252.decode(rtf.mid(i, j - i)), st);
            i = j;
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= n) {
            break;
        }
        const char s = rtf[i];
        const bool atGroupStart = groupStart;
        groupStart = false;
        if (s == '\\' || s == '{' || s == '}') {
            if (pendingSkip > 0) {
                --pendingSkip;
            } else {
                out.text(QString(QLatin1Char(s)), st);
            }
            ++i;
            continue;
        }
        if (s == '\'') {
            const QByteArray hex = rtf.mid(i + 1, 2);
            i += 3;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            bool ok = false;
            const int code = hex.toInt(&ok, 16);
            if (ok) {
                out.text(cp1252.decode(QByteArray(1, static_cast<char>(code))), st);
            }
            continue;
        }
        if (s == '*') {
            // {\*\destination ...}: an optional destination this reader does not know.
            st.skip = true;
            ++i;
            continue;
        }
        if (s == '~') {
            out.text(QString(QChar(0x00A0)), st);
            ++i;
            continue;
        }
        // \- is an optional hyphen and shows nothing; \_ is shown as a plain '-'.
        if (s == '-' || s == '_') {
            out.text(s == '_' ? QStringLiteral("-") : QString(), st);
            ++i;
            continue;
        }
        // A backslash before a line break acts as \par.
        if (s == '\r' || s == '\n') {
            out.paragraph(st);
            ++i;
            continue;
        }
        // Unknown control symbols are dropped along with their one character.
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j]))) {
            ++j;
        }
        const QByteArray word = rtf.mid(i, j - i);
        bool hasParam = false;
        int param = 0;
        qsizetype k = j;
        if (k < n && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
            qsizetype m = k + 1;
            while (m < n && std::isdigit(static_cast<unsigned char>(rtf[m]))) {
                ++m;
            }
            param = rtf.mid(k, m - k).toInt();
            hasParam = true;
            k = m;
        }
        if (k < n && rtf[k] == ' ') {
            ++k; // the delimiter belongs to the control word
        }
        i = k;
        if (word == "bin") {
            // N bytes of binary data follow; read as text they could hold anything,
            // braces and backslashes included.
            if (hasParam && param > 0) {
                // Clamped so that a length past the end stops the loop instead of overrunning.
                i = std::min<qsizetype>(n, i + param);
            }
            continue;
        }
        // Skipping lasts until this group's '}' restores the pushed state.
        if (atGroupStart && isDestinationToSkip(word)) {
            st.skip = true;
            continue;
        }
        if (word == "par") {
            out.paragraph(st);
        } else if (word == "line") {
            out.lineBreak(st);
        } else if (word == "tab") {
            out.text(QStringLiteral("\t"), st);
        } else if (word == "b") {
            // A bare \b or a nonzero parameter turns bold on; \b0 turns it off.
            st.bold = !hasParam || param != 0;
        } else if (word == "i") {
            st.italic = !hasParam || param != 0;
        } else if (word == "ul") {
            st.underline = !hasParam || param != 0;
        } else if (word == "ulnone") {
            st.underline = false;
        } else if (word == "plain") {
            st.bold = st.italic = st.underline = false;
        } else if (word == "uc") {
            st.unicodeSkip = hasParam ? param : 1;
        } else if (word == "u" && hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            out.text(QString(QChar(static_cast<char16_t>(code))), st);
            pendingSkip = st.unicodeSkip;
        } else if (word == "emdash") {
            out.text(QString(QChar(0x2014)), st);
        } else if (word == "endash") {
            out.text(QString(QChar(0x2013)), st);
        } else if (word == "bullet") {
            out.text(QString(QChar(0x2022)), st);
        } else if (word == "lquote" || word == "rquote") {
            out.text(QString(QChar(word == "lquote" ? 0x2018 : 0x2019)), st);
        } else if (word == "ldblquote" || word == "rdblquote") {
            out.text(QString(QChar(word == "ldblquote" ? 0x201C : 0x201D)), st);
        }
        // Every other control word is formatting this reader leaves alone.
    }
    return out.finish();
}
