#pragma once

// The history and quick templates sections in their states.
void saveHistoryAndTemplateScreenshots();
