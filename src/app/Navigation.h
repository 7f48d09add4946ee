/*
 * Screens, shell sections and settings tabs of the windows, with fixed integer values.
 */
#pragma once

// Where each window's screens are.
enum class OverlayView { onboarding = 0, home = 1, input = 2, loading = 3, results = 4 };
enum class ShellSection { home = 0, history = 1, templates = 2 };
enum class SettingsTab { general = 0, shortcuts = 1, profile = 2, privacy = 3, updates = 4 };
