#pragma once
// Root of the small polymorphic objects that lists delete through their virtual destructor.

class BaseObject {
public:
    /// True exactly when other is this very object.
    virtual bool IsSame(const BaseObject* other) const { return other == this; }
    virtual ~BaseObject() = default;
};
