#pragma once

#include "platform/dialog_template.h"

namespace zorvan {

extern const DialogTemplate CalculatorTemplate;  // IDD_CALCULATOR
extern const DialogTemplate OptionsTemplate;     // IDD_OPTIONS

}  // namespace zorvan
