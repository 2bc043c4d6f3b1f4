#include "app/CalculateCommand.h"

#include "calc/QuarterWave.h"

void RunCalculateCommand(const TEdit& frequencyField, const TComboBox& unitField, TEdit& lengthField, HWND owner)
{
    const AnsiString frequency = frequencyField.Text;
    // Outside the failure handling: an empty field is no attempt at all.
    if (frequency.empty())
        return;
    try {
        lengthField.Text = CalcQuarterWave(frequency, unitField.Text);
        // The focus stays on the button, where a screen reader misses the field's change.
        lengthField.Announce(lengthField.Text);
    } catch (...) {
        // Every failure is the same to the user: there is one message.
        MessageBoxA(owner, "Проверте правильность данных", "Внимание!!!", MB_OK);
    }
}
