#pragma once

namespace screenshots {

// The settings modal's tabs in their states, and the clear-all question.
void saveSettingsScreens();

} // namespace screenshots
