/*
 * Routes every message box to the single installed prompt; with none installed, it prints the
 * title and text to standard error and returns the default button.
 */
#include "prompt.h"

#include <cstdio>

namespace sowery {

namespace {
Prompt* installed = nullptr;
}

Prompt::~Prompt() = default;

void SetPrompt(Prompt* prompt) {
    installed = prompt;
}

Answer ShowPrompt(const QString& text, const QString& title, Icon icon, Buttons buttons,
                  Answer defaultButton) {
    if (installed) {
        return installed->Show(text, title, icon, buttons, defaultButton);
    }
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    return defaultButton;
}

} // namespace sowery
