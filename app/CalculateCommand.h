#ifndef APP_CALCULATECOMMAND_H
#define APP_CALCULATECOMMAND_H

#include "vcl/forms/StdCtrls.h"
#include "vcl/forms/Windows.h"

// The window's one command. Reads the frequency and the unit's edit text,
// and puts the length into lengthField; on any failure of the calculation
// shows "Проверте правильность данных" under "Внимание!!!", owned by `owner`,
// and leaves lengthField as it was. A length written is announced to a
// screen reader from lengthField, the same length again too. An empty
// frequency does nothing at all; spaces are not empty. ("145", "МГц") puts "0,517241379310345" with ','.
void RunCalculateCommand(const TEdit& frequencyField, const TComboBox& unitField, TEdit& lengthField, HWND owner);

#endif
