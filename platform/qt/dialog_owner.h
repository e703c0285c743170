#pragma once

#include "platform/win_types.h"

class QEvent;

namespace zorvan {

// What a dialog's window hands on to the object that owns it: the commands
// of its buttons, and the events a message map can take. Each call returns
// false when the owner has no handler for it.
class DialogOwner {
public:
    virtual bool OnCommand(UINT id) = 0;
    // `state` is WM_ACTIVATE's: WA_ACTIVE or WA_INACTIVE.
    virtual bool RouteEvent(UINT message, QEvent* event, UINT state) = 0;

protected:
    ~DialogOwner() = default;
};

}  // namespace zorvan
