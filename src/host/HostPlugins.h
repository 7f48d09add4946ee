#pragma once

class Engine;
class EngineRegistry;

// What the host program does for every engine it creates: registers the platform plug-ins,
// in a fixed order, and makes every window after the first transparent and shadowless so that
// only the window's own panels show.
namespace hostPlugins {
void registerPlugins(EngineRegistry& registry, Engine& engine);
void windowCreated(Engine& engine);
} // namespace hostPlugins
