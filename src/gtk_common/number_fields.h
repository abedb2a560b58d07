// A number field of the settings takes only what it can save, and Up and
// Down step its number as a spin button does.  The same for every toolkit.
#pragma once

#include <gtk/gtk.h>

#include "key_table.h"

// A typed or pasted text that cannot be part of `setting`'s number, or that
// would not fit the field's character limit, is refused with the error bell
// and never reaches the field.  Up and Down step the number by one within the
// setting's bounds, Page Up and Page Down by ten; at a bound the bell rings.
void TakeOnlyNumbers(GtkWidget* entry, const settings::SettingRow& setting);

// Puts `text` in a number field as the program's own, past the refusal: the
// load's number stays the field's, limited as before, whatever it is.
void SetNumberFieldText(GtkWidget* entry, const char* text);
