#pragma once
// The per-thread draw manager: it knows the drawable that the control's painting currently draws
// on, so that code reached during a paint (the frame's layout, the decorations) maps through the
// same surface, and a paint that re-enters while one runs on the thread can be told apart.
#include "drawing/DCDrawable.h"

namespace vorn {

class CDCDrawManager {
public:
    // The manager of the calling thread.
    static CDCDrawManager& ForThread();

    bool IsDrawing() const { return current_ != nullptr; }
    // The drawable of the paint in progress, or null.
    CDCDrawable* Current() const { return current_; }

    // Makes a drawable the thread's current one for the scope.
    class Scope {
    public:
        explicit Scope(CDCDrawable& drawable);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CDCDrawManager& manager_;
        CDCDrawable* previous_;
    };

private:
    CDCDrawable* current_ = nullptr;
};

} // namespace vorn
