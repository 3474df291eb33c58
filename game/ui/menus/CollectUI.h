#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/TaskData.h"
#include "game/settings/MonsterStart.h"
#include "game/settings/SettingRefs.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/widgets/PointerWidgets.h"

namespace game {

class WikiUI;
class Monster;

// The collection scene's grid: every species with id above 0 in id order,
// each with its collection status, new-mark, bless count, clear marks and
// best simulated-battle score, and the collection progress. Selecting one
// opens its encyclopedia page in place of the grid.
class CollectUI : public engine::Component {
public:
    bool debug = false;
    std::vector<engine::Ref<MonIcon>> icons;
    int32_t collectMin = 0, collectMax = 1;
    engine::Ref<engine::Slider> collectSlider;
    engine::Ref<engine::Button> back;
    engine::Ref<WikiUI> wiki;
    engine::Ref<engine::GameObject> grid;  // hidden while the page shows
    std::vector<int32_t> mons;              // the species ids shown, in grid order

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void Fetch();
    void Refresh();
    void SelectIcon(int32_t position);
    void OnClickBackButton();
    // A species template's display number (the grid's order); 0 or less keeps it out.
    static int32_t DisplayNumberOf(const engine::Template& species);

    template <class V>
    void Fields(V& v) {
        v("debug", debug);
        v("icons", icons);
        v("collectMin", collectMin);
        v("collectMax", collectMax);
        v("collectSlider", collectSlider);
        v("back", back);
        v("wiki", wiki);
        v("grid", grid);
    }

private:
    bool listening_ = false;
};

// The encyclopedia page of one species: number, name, rarity, its tasks with
// progress, its styles, its starting ability and its attribute diamond; what
// shows depends on how far the species is collected.
class WikiUI : public engine::Component {
public:
    ENGINE_ENUM(InfoTab, int32_t, Names, Unknown = 0, TaskAndStyle = 1, Detail = 2, Task = 3, Style = 4);

    struct MonPreview {
        engine::Ref<engine::Text> name, identifier;
        engine::Ref<engine::GameObject> model;
        engine::Ref<engine::Image> nameTag, identifierTag;
        engine::Ref<engine::Image> rarity, unknownRarity;
        engine::Ref<engine::GameObject> discoverTag, capturedTag;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("identifier", identifier);
            v("nameTag", nameTag);
            v("identifierTag", identifierTag);
            v("model", model);
            v("rarity", rarity);
            v("unknownRarity", unknownRarity);
            v("discoverTag", discoverTag);
            v("capturedTag", capturedTag);
        }
    };
    struct RightDetailPanel {
        engine::Ref<engine::GameObject> UI;
        engine::Ref<engine::RectTransform> health, attack, speed, trade;
        engine::Ref<engine::Image> abIcon, abQua;
        engine::Ref<engine::Text> abName, abDes;
        std::vector<SpriteRef> abQuaSprites;
        engine::Ref<engine::Button> button;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("abQua", abQua);
            v("abQuaSprites", abQuaSprites);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("abIcon", abIcon);
            v("abName", abName);
            v("abDes", abDes);
            v("button", button);
        }
    };
    struct TaskCell {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> icon, var;
        engine::Ref<engine::Text> att;
        engine::Ref<ExpandGeneral> expand;
        engine::Ref<engine::Text> des, pcs;

        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("icon", icon);
            v("var", var);
            v("att", att);
            v("expand", expand);
            v("des", des);
            v("pcs", pcs);
        }
    };
    struct StyleCell {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> content;

        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("icon", icon);
            v("content", content);
        }
    };
    struct RightTaskPanel {
        engine::Ref<engine::GameObject> UI;
        std::vector<TaskCell> taskCells;
        engine::Ref<engine::RectTransform> taskContent;
        std::vector<SpriteRef> taskIcons;
        std::vector<StyleCell> styleCells;
        engine::Ref<engine::RectTransform> styleContent;
        std::vector<SpriteRef> styleIcons;
        engine::Ref<engine::GameObject> tasks, styles, unknownTasks, unknownStyles, unlockRoot, unlockedRoot;
        engine::Ref<engine::Button> button;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("taskCells", taskCells);
            v("taskContent", taskContent);
            v("taskIcons", taskIcons);
            v("styleCells", styleCells);
            v("styleContent", styleContent);
            v("styleIcons", styleIcons);
            v("tasks", tasks);
            v("styles", styles);
            v("unknownTasks", unknownTasks);
            v("unknownStyles", unknownStyles);
            v("unlockRoot", unlockRoot);
            v("unlockedRoot", unlockedRoot);
            v("button", button);
        }
    };
    // What a species task's progress reads and whether it is achieved.
    struct TaskProcess {
        bool achieved = false;
        std::string text;
    };

    bool debug = false;
    MonPreview preview;
    RightDetailPanel rightDetail;
    RightTaskPanel rightTask;
    engine::Ref<engine::Button> task, detail, back, last, next;
    engine::Ref<CollectUI> collect;
    engine::Ref<Monster> mon;  // the species' model shown in the preview
    // The species' picture beside the model: the screen's canvas draws no world models.
    engine::Ref<engine::Image> portrait;
    InfoTab infoTab = InfoTab::Unknown;
    static constexpr float max = 50.0f;

    // The species shown (0 none) and its collection status as the page treats it.
    int32_t shownId() const { return shownId_; }
    CollectData::Info::Status shownStatus() const { return status_; }
    InfoTab shownTab() const { return shownTab_; }

    void OnEnable() override;
    void OnDisable() override;

    void ShowWiki(int32_t index);
    void ShowTab(InfoTab tab, bool roar, bool save);
    void UpdateTab(InfoTab tab, bool roar);
    void ShowTaskPanel(bool canSwitch);
    void ShowDetailPanel(bool canSwitch);
    void OnClickTaskPanel();
    void OnClickDetailPanel();
    void OnClickLast();
    void OnClickNext();
    void OnClickDetail();
    void OnClickBackButton();
    void UpdateTasks();
    void UpdateStyles();
    // The progress of a species task over the lifetime record it names
    // (none: the record does not exist).
    static TaskProcess GetTaskProcess(const MonsterStart::Task& task, const TaskData::Record* record);
    // The page's number of a grid position: three digits from 001.
    static std::string Identifier(int32_t index);

    template <class V>
    void Fields(V& v) {
        v("debug", debug);
        v("preview", preview);
        v("rightDetail", rightDetail);
        v("rightTask", rightTask);
        v("task", task);
        v("detail", detail);
        v("back", back);
        v("last", last);
        v("next", next);
        v("collect", collect);
        v("portrait", portrait);
    }

private:
    int32_t PositionOfShown() const;
    const MonsterStart* Shown() const;
    void ShowModel(int32_t species);
    void ShowPortrait(const MonsterStart& species, CollectData::Info::Status status);

    int32_t shownId_ = 0;
    CollectData::Info::Status status_ = CollectData::Info::Status::Unknown;
    InfoTab shownTab_ = InfoTab::Unknown;
    bool unlockAchieved_ = false;
    bool wired_ = false;
};

} // namespace game
