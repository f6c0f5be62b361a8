#pragma once
// Base of everything that lives in a scene (objects and components), and the
// weak handle Ref<T> through which code keeps references across calls.
//
// A Ref reads as absent (== nullptr) once its object is destroyed, and
// dereferencing it then throws NullReferenceError instead of crashing.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"

namespace tessarin {

class Object;

namespace detail {
// Shared by an object and every handle to it; cleared when the object dies.
struct ObjectCell {
    Object* object = nullptr;
};

// Handles copied while a template is being cloned register here, so that
// references between objects of the template can be pointed at the copies.
class RefBase;
void RegisterCopiedRef(RefBase* ref);
bool IsCloning();

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(std::shared_ptr<ObjectCell> cell) : _cell(std::move(cell)) {}
    RefBase(const RefBase& other) : _cell(other._cell) {
        if (IsCloning()) RegisterCopiedRef(this);
    }
    RefBase& operator=(const RefBase& other) {
        if (this != &other) _cell = other._cell;
        return *this;
    }
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(RefBase&&) noexcept = default;
    ~RefBase() = default;

    Object* RawObject() const { return _cell ? _cell->object : nullptr; }
    const std::shared_ptr<ObjectCell>& Cell() const { return _cell; }
    void Retarget(std::shared_ptr<ObjectCell> cell) { _cell = std::move(cell); }

private:
    std::shared_ptr<ObjectCell> _cell;
};
}  // namespace detail

class Object {
public:
    Object() : _cell(std::make_shared<detail::ObjectCell>(detail::ObjectCell{this})) {}
    // A copy is a new object with a new identity.
    Object(const Object&) : Object() {}
    // Assigning keeps this object's identity: nothing is copied.
    Object& operator=(const Object&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Object() { _cell->object = nullptr; }

    const std::shared_ptr<detail::ObjectCell>& Cell() const { return _cell; }

private:
    std::shared_ptr<detail::ObjectCell> _cell;
};

template <typename T>
class Ref : public detail::RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object ? static_cast<const Object*>(object)->Cell() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other) {}

    // The object, or nullptr once it is destroyed.
    T* Get() const { return static_cast<T*>(RawObject()); }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        T* object = Get();
        if (!object) throw NullReferenceError();
        return *object;
    }
};

}  // namespace tessarin
