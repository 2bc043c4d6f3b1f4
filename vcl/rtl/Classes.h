#ifndef VCL_RTL_CLASSES_H
#define VCL_RTL_CLASSES_H

#include <functional>
#include <vector>

#include "vcl/rtl/System.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named value read and written through its owner's accessors, so that
// `Edit2->Text = s` and `AnsiString t = Edit1->Text` read as in the designer's
// language. Not copyable: it lives inside its owner.
template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(const T&)>
class TProperty {
public:
    explicit TProperty(Owner* owner) : owner_(owner) {}
    TProperty(const TProperty&) = delete;

    operator T() const { return (owner_->*Get)(); }
    T operator()() const { return (owner_->*Get)(); }
    TProperty& operator=(const T& value)
    {
        (owner_->*Set)(value);
        return *this;
    }
    TProperty& operator=(const TProperty& other) { return *this = other(); }

private:
    Owner* owner_;
};

// A list of texts; the backend keeps the real storage in its widget.
class TStrings {
public:
    virtual ~TStrings() = default;
    virtual int Count() const = 0;
    virtual AnsiString Get(int index) const = 0;
    virtual void Add(const AnsiString& text) = 0;
    virtual void Clear() = 0;
};

// Owns the components made with it as owner and frees them with itself,
// the last made first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

    AnsiString Name;

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

#endif
