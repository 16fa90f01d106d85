#pragma once

#include "runtime/forms/form.h"

// Places a window in the middle of the screen. The position is kept in twips exactly as computed,
// halves included; Left is set before Top.
void centreWindow(rt::Form& form);
