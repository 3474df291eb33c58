#pragma once
#include <string>
#include <vector>

// The screens the settings name (GameSetting.uiSetting), each built from its
// template from the sample data and drawn at the phone's 1080 x 1920 into
// "<template name>.png" in a folder ("--screens DIR"). Returns the files
// written; a screen that cannot be built or written is an error in `errors`.
std::vector<std::string> WriteScreenPictures(const std::string& folder, std::vector<std::string>& errors);
