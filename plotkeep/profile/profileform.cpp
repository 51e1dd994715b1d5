/*
 * Builds the owner-profile form shared by the first-run and update windows. One table maps each of
 * the nine boxes to a ConfigText slot and a source column, with its length limit, width, letter
 * case and Enter order. Enter walks the boxes in order and goes from the email box to the window's
 * first button. TrimAndCheck trims every text control, then runs the missing-value checks.
 * ProfileArray then gathers all slots and adds the full name.
 */
#include "profile/profileform.h"

#include "shell/modglobal.h"

#include <QGridLayout>

namespace {

using sowery::ConfigText;
using sowery::SlotOf;

// Only txtBox(2) takes its limit from `firstAddressLimit`; `firstButton` names the control that
// Enter in the email box moves to.
QVector<RecordForm::Field> ProfileFields(int firstAddressLimit, const QString& firstButton) {
    using C = RecordForm::Case;
    return {
        {.name = "txtBox(0)",
         .caption = " First Name",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(1)",
         .select = true,
         .text = SlotOf(ConfigText::FName),
         .source = "FName"},
        {.name = "txtBox(1)",
         .caption = " Last Name",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(2)",
         .select = true,
         .text = SlotOf(ConfigText::LName),
         .source = "LName"},
        {.name = "txtBox(2)",
         .caption = " Address",
         .limit = firstAddressLimit,
         .minWidth = 260,
         .next = "txtBox(3)",
         .select = true,
         .text = SlotOf(ConfigText::Add1),
         .source = "Add1",
         .accessible = "Address line 1"},
        {.name = "txtBox(3)",
         .caption = " Address",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(4)",
         .select = true,
         .text = SlotOf(ConfigText::Add2),
         .source = "Add2",
         .accessible = "Address line 2"},
        {.name = "txtBox(4)",
         .caption = " City",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(5)",
         .select = true,
         .text = SlotOf(ConfigText::City),
         .source = "City"},
        {.name = "txtBox(5)",
         .caption = " State / Province",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(6)",
         .select = true,
         .text = SlotOf(ConfigText::State),
         .textCase = C::Upper,
         .source = "State"},
        {.name = "txtBox(6)",
         .caption = " Postal Code",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(7)",
         .select = true,
         .text = SlotOf(ConfigText::Zip),
         .textCase = C::Upper,
         .source = "Zip"},
        {.name = "txtBox(7)",
         .caption = " Country",
         .limit = 35,
         .minWidth = 260,
         .next = "txtBox(8)",
         .select = true,
         .text = SlotOf(ConfigText::Country),
         .textCase = C::Upper,
         .source = "Country"},
        {.name = "txtBox(8)",
         .caption = " Email Address",
         .limit = 75,
         .minWidth = 320,
         .next = firstButton,
         .text = SlotOf(ConfigText::Email),
         .textCase = C::Lower,
         .source = "Email"},
    };
}

} // namespace

ProfileForm::ProfileForm(int firstAddressLimit, const QVector<Action>& actions, QWidget* parent)
    : RecordForm(parent) {
    setFont(QFont(QStringLiteral("Arial"), 10));
    // QVector::value returns an empty Action when `actions` is empty, so the email box's next name
    // is then empty instead of reading out of range.
    Build(ProfileFields(firstAddressLimit, actions.value(0).name), actions);
    Arrange({Panel(0)});
}

bool ProfileForm::TrimAndCheck() {
    using T = Test;
    Busy(true);
    // Trimmed first, so both the checks and the values later written see text without surrounding
    // spaces.
    TrimTextControls(this);
    // Box 3, the second address line, and box 8, the email, have no check and may stay empty.
    return RunChecks(QVector<Check>{
        {T::Missing, "txtBox(0)", "First Name is missing! "},
        {T::Missing, "txtBox(1)", "Last Name is missing! "},
        {T::Missing, "txtBox(2)", "Main Address is missing! "},
        {T::Missing, "txtBox(4)", "City Name is missing! "},
        {T::Missing, "txtBox(5)", "State / Province Name is missing! "},
        {T::Missing, "txtBox(6)", "Postal Code is missing! "},
        {T::Missing, "txtBox(7)", "Country Name is missing! "},
    });
}

QStringList ProfileForm::ProfileArray() const {
    // Sized to the ConfigText slot count, so the FullName slot written on the next line exists.
    QStringList values = TakeFields(sowery::SlotCount<ConfigText>(), 0).strText;
    // Example: "Ada" and "Lane" give "Ada Lane".
    values[SlotOf(ConfigText::FullName)] = txtBox(0)->text() + QLatin1Char(' ') + txtBox(1)->text();
    return values;
}
