// The parts of the controls and the application that do not depend on the
// backend, compiled into each of them.
#include <algorithm>

#include "vcl/Controls.h"
#include "vcl/Forms.h"

int TWinControl::GetTabOrder() const
{
    TWinControl* parent = GetParent();
    if (parent == nullptr)
        return -1;
    const auto it = std::find(parent->tabOrder_.begin(), parent->tabOrder_.end(), this);
    return static_cast<int>(it - parent->tabOrder_.begin());
}

void TWinControl::SetTabOrder(const int& value)
{
    TWinControl* parent = GetParent();
    if (parent == nullptr || value < 0)
        return;
    std::erase(parent->tabOrder_, this);
    const auto position = std::min(static_cast<std::size_t>(value), parent->tabOrder_.size());
    parent->tabOrder_.insert(parent->tabOrder_.begin() + static_cast<std::ptrdiff_t>(position), this);
    parent->ApplyTabOrder();
}

TApplication* Application = nullptr;

namespace {

struct TApplicationHolder {
    TApplicationHolder() { Application = &application; }
    TApplication application;
};

}  // namespace

// Made before main so that start-up code can use it, as in the designer.
static TApplicationHolder applicationHolder;

