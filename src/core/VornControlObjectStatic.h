#pragma once
// The per-thread creation context: the control for which tree objects are being created and
// whether they belong to its edit copy. Every new control object takes both from here.
namespace vorn {

class OwnerControl;

struct CVornControlObjectStatic {
    OwnerControl* control = nullptr;
    bool editCopy = false;

    static CVornControlObjectStatic& Current();
};

// Sets the creation context for its lifetime and restores the previous one afterwards.
class CreationContextScope {
public:
    CreationContextScope(OwnerControl* control, bool editCopy);
    ~CreationContextScope();
    CreationContextScope(const CreationContextScope&) = delete;
    CreationContextScope& operator=(const CreationContextScope&) = delete;

private:
    CVornControlObjectStatic saved_;
};

} // namespace vorn
