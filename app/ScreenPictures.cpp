/*
 * Turns the screen templates held by the UI settings into PNG files. A visitor handed to the
 * settings' field walk gathers the templates that are set, and the loop then builds one at a time,
 * runs one application frame, draws its canvases and saves the result. Missing settings end the
 * work at once, while a failed screen only adds an error and the loop goes on.
 */
#include "ScreenPictures.h"

#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "game/settings/GameSetting.h"

namespace {

// The templates of uiSetting in the order it declares them.
struct TemplateLister {
    std::vector<std::pair<std::string, game::TemplateRef>> found;
    template <class T>
    void operator()(const char* field, T& value) {
        // Fields of other types drop out at compile time, so they need no conversion to a template
        // reference.
        if constexpr (std::is_same_v<T, game::TemplateRef>)
            if (value) found.emplace_back(field, value);
    }
};

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

} // namespace

std::vector<std::string> WriteScreenPictures(const std::string& folder, std::vector<std::string>& errors) {
    std::vector<std::string> written;
    std::error_code ec;
    // With an error code this does not throw; a folder that cannot be made surfaces as write
    // errors per screen.
    std::filesystem::create_directories(folder, ec);
    engine::Application app;
    engine::Screen::SetResolution(kWidth, kHeight);
    const auto setting = game::GameSetting::instance();
    if (!setting) {
        errors.push_back("the settings could not be loaded");
        return written;
    }
    TemplateLister lister;
    setting->uiSetting.Fields(lister);
    for (const auto& [field, ref] : lister.found) {
        // A template without a name takes its field's name, so the file never ends up as a bare
        // ".png".
        const std::string name = ref->name.empty() ? field : ref->name;
        engine::GameObject* screen = engine::Instantiate(*ref.shared(), nullptr, true);
        if (!screen) {
            errors.push_back(field + ": its template " + ref.path() + " could not be built");
            continue;
        }
        screen->SetActive(true);
        app.Frame();  // laid out and sized as a frame does
        engine::RenderTexture picture(kWidth, kHeight);
        picture.name = name;
        engine::Canvas2D surface(picture);
        surface.Clear(engine::Color(0.12f, 0.13f, 0.16f, 1.0f));
        for (engine::Canvas* canvas : screen->GetComponentsInChildren<engine::Canvas>(false))
            if (canvas->isRootCanvas() || canvas->overrideSorting) engine::UIRenderer::Draw(*canvas, surface);
        const std::string file = (std::filesystem::path(folder) / (name + ".png")).string();
        if (picture.SavePNG(file)) written.push_back(file);
        else errors.push_back(field + ": cannot write " + file);
        // Gone at once, so the next screen's frame does not run with this one still standing.
        engine::DestroyImmediate(screen);
    }
    return written;
}
