#pragma once

#include "sowery_export.h"

#include <QString>

namespace sowery {

// The icons and buttons a message box may carry; the program's toolkit layer uses the
// same vocabulary for its own boxes.
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// Line break inside every message text: carriage return and line feed.
inline constexpr const char* CrLf = "\r\n";

// The library never shows a window itself: the host installs a Prompt at start-up
// (the program a Qt message box, the tests a scripted queue of answers).
class SOWERY_EXPORT Prompt {
  public:
    virtual ~Prompt();
    virtual Answer Show(const QString& text, const QString& title, Icon icon, Buttons buttons,
                        Answer defaultButton) = 0;
};

// Installs the prompt used by every Plow object; the caller keeps ownership. With none
// installed, a box's text goes to standard error and its default button is the answer.
SOWERY_EXPORT void SetPrompt(Prompt* prompt);
SOWERY_EXPORT Answer ShowPrompt(const QString& text, const QString& title, Icon icon,
                                Buttons buttons, Answer defaultButton);

} // namespace sowery
