#pragma once
// The program's common MDI child frame.

#include "ChildFrame.h"

class VT_MDIChildWnd : public ChildFrame {
public:
    VT_MDIChildWnd() = default;
};
