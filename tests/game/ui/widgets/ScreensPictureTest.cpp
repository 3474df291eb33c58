/*
 * Draws widgets off screen and checks the pixels that come out. Each test switches language, opens
 * or builds a widget, runs a frame, paints the chosen canvases into one shared 1080 x 1920 target
 * and then probes that same target, so a probe speaks only about the latest drawing. Probe
 * positions come from the widgets' own world corners, used directly as pixel coordinates. Colours
 * are compared exactly, which makes a label's background, and not the look of its letters, the
 * measure of what is ink.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "game/run/Language.h"
#include "game/ui/widgets/HighlightUI.h"
#include "game/ui/widgets/InputUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/NoticeUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/TextList.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using engine::Color32;
using engine::Rect;

// The shared dialogs drawn at 1080 x 1920 in both languages and checked by
// probes: every label shows ink inside its rectangle and none just outside
// it, and the highlight's hole shows what lies beneath. With GAME_SCREENS_DIR
// set the pictures are also written there (the documentation's pictures).
class ScreensPictureTest : public testing::WidgetFixture {
protected:
    // Draw overwrites it, and Save and At read it, so both must come after the Draw they are
    // about.
    engine::RenderTexture target{1080, 1920};

    static Rect ScreenRect(const engine::RectTransform* rt) {
        // Corners 0 and 2 are taken as the minimum and the maximum, which holds for rectangles
        // that are neither rotated nor mirrored.
        const auto c = rt->GetWorldCorners();
        return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    }
    Color32 At(int x, int y) const { return target.GetPixel32(x, y); }

    // Clears first, so nothing of the previous picture is left to be probed. The canvases are
    // painted in the order given, a later one over an earlier one.
    void Draw(const std::vector<engine::Canvas*>& canvases) {
        engine::Canvas2D surface(target);
        surface.Clear(engine::Color(0.05f, 0.3f, 0.2f, 1.0f));
        for (const engine::Canvas* canvas : canvases) engine::UIRenderer::Draw(*canvas, surface);
    }
    void Save(const std::string& name) const {
        const char* dir = std::getenv("GAME_SCREENS_DIR");
        // Unset and empty both mean that no picture is wanted, so an ordinary run writes no files.
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(target.SavePNG((std::filesystem::path(dir) / (name + ".png")).string()));
    }

    // Ink inside the label's rectangle, and the band 3 to 8 pixels around it
    // (where it lies on its parent and on nothing else) in the parent's colour.
    void ExpectLabelInk(const engine::Text* label, const engine::GameObject* root, const std::string& where) const {
        const Rect r = ScreenRect(label->rectTransform());
        // A label without a RectTransform parent has no backdrop to compare with. The assertion
        // then leaves this helper only, and the calling test goes on.
        const auto* parent = dynamic_cast<const engine::RectTransform*>(label->transform()->parent());
        ASSERT_NE(parent, nullptr) << where;
        const Rect p = ScreenRect(parent);
        // The parent's own colour, at a corner nothing else covers.
        const Color32 back = At(static_cast<int>(p.xMin()) + 2, static_cast<int>(p.yMin()) + 2);
        int ink = 0;
        // The outermost pixel on each side is left out: a label from x = 100 to 200 is scanned
        // from 101 to 198. One pixel that differs from the backdrop is enough.
        for (int y = static_cast<int>(r.yMin()) + 1; y < static_cast<int>(r.yMax()) - 1; ++y)
            for (int x = static_cast<int>(r.xMin()) + 1; x < static_cast<int>(r.xMax()) - 1; ++x)
                if (!(At(x, y) == back)) ++ink;
        EXPECT_GT(ink, 0) << where << ": no ink in '" << label->text() << "'";
        std::vector<Rect> others;
        for (const engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
            // The walk starts at the label itself, so the label and its parents are not counted as
            // others. If the parent were, its rectangle would cover the probe points and stray ink
            // would go unseen.
            bool ancestor = false;
            for (const engine::Transform* t = label->transform(); t && !ancestor; t = t->parent())
                ancestor = t == g->transform();
            if (!ancestor && g->gameObject()->activeInHierarchy()) others.push_back(ScreenRect(g->rectTransform()));
        }
        int stray = 0;
        // Distances 1 and 2 are not probed, so ink may touch the edge. With a left edge at x = 100
        // the columns probed are 97 down to 92.
        for (int d = 3; d <= 8; ++d) {
            auto probe = [&](float x, float y) {
                // Beyond the parent the backdrop has another colour, and inside another graphic
                // the ink may be that graphic's own. Neither kind of point says anything about
                // this label.
                if (!p.Contains({x, y})) return;
                for (const Rect& o : others)
                    if (o.Contains({x, y})) return;
                if (!(At(static_cast<int>(x), static_cast<int>(y)) == back)) ++stray;
            };
            // Every fourth pixel is sampled along each edge, so a label 200 wide gets 50 points
            // above and 50 below at each distance. The areas diagonally off the corners are not
            // probed.
            for (float x = r.xMin(); x < r.xMax(); x += 4.0f) {
                probe(x, r.yMin() - static_cast<float>(d));
                probe(x, r.yMax() + static_cast<float>(d));
            }
            for (float y = r.yMin(); y < r.yMax(); y += 4.0f) {
                probe(r.xMin() - static_cast<float>(d), y);
                probe(r.xMax() + static_cast<float>(d), y);
            }
        }
        EXPECT_EQ(stray, 0) << where << ": ink outside '" << label->text() << "'";
    }
    // A null label ends the check of the labels after it.
    void ExpectLabels(const std::vector<const engine::Text*>& labels, const engine::GameObject* root,
                      const std::string& where) const {
        for (const engine::Text* label : labels) {
            ASSERT_NE(label, nullptr) << where;
            ExpectLabelInk(label, root, where);
        }
    }
    // Inactive and empty labels are left out, as they have no ink to show and would fail the ink
    // check.
    static std::vector<const engine::Text*> LabelsOf(const engine::GameObject* root) {
        std::vector<const engine::Text*> out;
        for (const engine::Text* t : root->GetComponentsInChildren<engine::Text>())
            if (t->gameObject()->activeInHierarchy() && !t->text().empty()) out.push_back(t);
        return out;
    }
};

TEST_F(ScreensPictureTest, TheDialogsShowTheirTextsInBothLanguages) {
    // Each opens its dialog and gives back the dialog's component; the
    // dialog is closed again after its picture.
    struct Screen {
        const char* name;
        // Takes the language because the text input's content is a literal chosen here; the other
        // dialogs get their texts by id.
        std::function<engine::Component*(const std::string& lang)> open;
        std::function<void()> close;
    };
    // The lambdas run inside the loop below, after SetLanguage. Texts looked up here at once would
    // stay in whatever language was set when the table was built.
    const Screen screens[] = {
        {"message-box",
         [](const std::string&) {
             MsgUI::Show(Language::Localize("100084"), Language::Localize("100402"), "DataManager.CheckIntegrity");
             return static_cast<engine::Component*>(MsgUI::instance());
         },
         [] { MsgUI::instance()->Close(); }},
        {"confirmation",
         [](const std::string&) {
             QuesUI::ShowWithGene(Language::Localize("100371"), Language::Localize("100372"), -30);
             return static_cast<engine::Component*>(QuesUI::instance());
         },
         [] { QuesUI::instance()->Hidden(); }},
        {"notice",
         [](const std::string&) {
             NoticeUI::ShowTask(testing::UntitledTask(), 0.5f, 0.5f, 0.5f);
             return static_cast<engine::Component*>(NoticeUI::instance());
         },
         [] { NoticeUI::Clear(); }},
        {"text-input",
         [](const std::string& lang) {
             InputUI::Show(Language::Localize("200006"), lang == "en" ? "Slime" : "史莱姆");
             return static_cast<engine::Component*>(InputUI::instance());
         },
         [] { InputUI::instance()->Hide(); }},
    };
    for (const char* language : {"en", "zh"}) {
        engine::Localization::Instance().SetLanguage(language);
        for (const Screen& screen : screens) {
            const std::string where = std::string(screen.name) + "-" + language;
            engine::Component* dialog = screen.open(language);
            ASSERT_NE(dialog, nullptr) << where;
            // Gives the dialog just opened one frame before its picture is taken.
            app.Frame();
            Draw({dialog->GetComponent<engine::Canvas>()});
            Save(where);
            ExpectLabels(LabelsOf(dialog->gameObject()), dialog->gameObject(), where);
            screen.close();
        }
    }
    // The amount went in as -30 and is shown without its sign. The instance is read after Hidden,
    // so closing must not destroy it.
    EXPECT_EQ(QuesUI::instance()->confirmCount->text(), "30");
}

TEST_F(ScreensPictureTest, TheHighlightLeavesItsHoleUncovered) {
    for (const char* language : {"en", "zh"}) {
        engine::Localization::Instance().SetLanguage(language);
        engine::GameObject* screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
        auto* canvas = screen->AddComponent<engine::Canvas>();
        // Needed for the tap at the end, which asks the event system what lies at the target's
        // centre.
        screen->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject* back = engine::GameObject::CreateWith<engine::RectTransform>("Back", screen->transform());
        dynamic_cast<engine::RectTransform*>(back->transform())->SetSizeDelta({1080, 1920});
        back->AddComponent<engine::Image>()->SetColor(engine::Color(0.55f, 0.7f, 0.9f, 1.0f));
        // This name hides the fixture's render target inside the loop; Draw, Save and At still use
        // the fixture's.
        engine::GameObject* target = engine::GameObject::CreateWith<engine::RectTransform>("Target", screen->transform());
        auto* rt = dynamic_cast<engine::RectTransform*>(target->transform());
        rt->SetSizeDelta({240, 120});
        rt->SetAnchoredPosition({-200, -400});
        target->AddComponent<engine::Image>()->SetColor(engine::Color(0.9f, 0.4f, 0.1f, 1.0f));
        target->AddComponent<engine::Button>();
        HighlightUI::Show(rt, "100372");
        HighlightUI* popup = HighlightUI::instance();
        ASSERT_NE(popup, nullptr);
        app.Frame();
        // The popup goes last so that its darkening lies over the screen it covers.
        Draw({canvas, popup->canvas.get()});
        Save(std::string("tutorial-highlight-") + language);
        const Rect hole = ScreenRect(rt);
        // The target's own colour in bytes: 0.9, 0.4 and 0.1 times 255 round to 230, 102 and 26.
        // The exact match shows that nothing tints the hole.
        EXPECT_EQ(At(static_cast<int>(hole.center().x), static_cast<int>(hole.center().y)), Color32(230, 102, 26, 255));
        // 40 pixels right of the target lies the pale backdrop, whose blue is about 230 undimmed,
        // so a value below 100 can only come from the cover.
        const Color32 covered = At(static_cast<int>(hole.xMax()) + 40, static_cast<int>(hole.center().y));
        EXPECT_LT(covered.b, 100) << "beside the hole the screen is darkened";
        ExpectLabels({popup->text->GetComponent<engine::Text>()}, popup->gameObject(), std::string("bubble ") + language);
        // The hole must let input through as well as light: the tap fails if the raycast finds the
        // popup before the target.
        ASSERT_TRUE(testing::TapAtCentre(target));
        // The popup was given the target's transform, which goes with the screen, so it is hidden
        // before the screen is destroyed.
        popup->Hide();
        engine::DestroyImmediate(screen);
    }
}

TEST_F(ScreensPictureTest, AListOfAThousandItemsShowsTheCellsInView) {
    for (const char* language : {"en", "zh"}) {
        auto tpl = engine::Resources::Load<engine::Template>("Templates/UI/TextListSample");
        ASSERT_NE(tpl, nullptr);
        engine::GameObject* sample = engine::Instantiate(*tpl);
        auto* list = sample->GetComponentInChildren<TextListController>();
        ASSERT_NE(list, nullptr);
        std::vector<std::string> items;
        for (int i = 0; i < 1000; ++i)
            items.push_back(std::string(language) == "en" ? "Item " + std::to_string(i + 1)
                                                          : "第" + std::to_string(i + 1) + "项");
        // The items go in before the reload, which lays out cells for the data it finds.
        list->SetCellData(items);
        list->ReloadData(true);
        app.Frame();
        Draw({sample->GetComponent<engine::Canvas>()});
        Save(std::string("scroll-list-") + language);
        int shown = 0;
        for (const ReuseScroller::CellBase* cell : list->cells()) {
            // An inactive cell stands for no item, so its label is not expected in the picture.
            if (!cell->gameObject()->activeSelf()) continue;
            const auto* label = cell->gameObject()->GetComponentInChildren<engine::Text>();
            const Rect r = ScreenRect(label->rectTransform());
            // A label from 250 to 300 is skipped, because the mask may cut its ink and the probes
            // would misjudge it.
            if (r.yMin() < 260 || r.yMax() > 1660) continue;  // partly outside the list's mask
            ExpectLabelInk(label, sample, std::string("list ") + language);
            ++shown;
        }
        // Keeps the loop from passing with few or no labels checked.
        EXPECT_GE(shown, 8);
        engine::DestroyImmediate(sample);
    }
}

} // namespace
} // namespace game
