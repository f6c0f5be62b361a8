#pragma once
// Delivers an event to every enabled component of an object that handles it.
// A failing handler is logged and the others still hear the event.

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class ExecuteEvents {
public:
    template <typename Handler, typename Call>
    static void Execute(GameObject* target, Call call, const char* what) {
        if (!target) return;
        // Handles: a handler may destroy components of the object.
        std::vector<Ref<Component>> components;
        for (const auto& component : target->Components()) components.emplace_back(component.get());
        for (auto& component : components) {
            if (!component || !component->IsActiveAndEnabled()) continue;
            auto* handler = dynamic_cast<Handler*>(component.Get());
            if (!handler) continue;
            try {
                call(*handler);
            } catch (const std::exception& failure) {
                Log::Exception(failure, std::string(what) + " of " + component->TypeName() + " on '" +
                                            target->Name() + "'");
            } catch (...) {
                Log::UnknownException(what);
            }
        }
    }
};

}  // namespace tessarin
