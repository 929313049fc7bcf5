/*
 * Builds the source menu anew every time it is about to open, from the device's current sources as
 * SourceMenuEntries lists them. The entries form one exclusive group, checked where they match the
 * settings and disabled while recording. Triggering an entry stores it and tells the device that
 * the choice changed. When the settings hold a mix, two submenus of levels follow, which change
 * the settings and tell the device that the mix levels changed.
 */
#include "app/SourceMenu.h"

#include "app/QtText.h"
#include "app/Windows.h"

#include <QActionGroup>
#include <QCoreApplication>

#include <array>

namespace {
// The levels offered, in this order from the top down.
constexpr std::array<int, 5> kMixLevelsPercent{100, 75, 50, 25, 0};
} // namespace

SourceMenu::SourceMenu(ProgramContext& context, QWidget* parent) : QMenu(parent), m_ctx(context) {
    setObjectName("SourceMenu");
    setTitle(QCoreApplication::translate("SourceMenu", "录音来源"));
    // The server's sources as they are when the menu opens.
    connect(this, &QMenu::aboutToShow, this, [this] { fill(); });
}

void SourceMenu::fill() {
    // Removes the previous opening's actions, so the entries do not pile up.
    clear();
    auto& settings = m_ctx.AppSettings;
    const bool recording = m_ctx.RecorderState.Recording;
    auto* group = new QActionGroup(this);
    const std::vector<SourceMenuEntry> entries = SourceMenuEntries(m_ctx.device->sources());
    for (size_t i = 0; i < entries.size(); ++i) {
        const SourceMenuEntry& entry = entries[i];
        // The default first, then the sources, then the mixes, each set apart.
        if (i == 1 || (!entry.mixedWith.empty() && entries[i - 1].mixedWith.empty())) addSeparator();
        QAction* action = addAction(qs(entry.text));
        action->setCheckable(true);
        action->setChecked(IsCurrentChoice(entry, settings));
        // While recording, the menu still shows the choice but does not let the user change it.
        action->setEnabled(!recording);
        group->addAction(action);
        // The entry is captured by value because the entries vector is gone by the time the action
        // fires.
        connect(action, &QAction::triggered, this, [this, entry] {
            StoreChoice(entry, m_ctx.AppSettings);
            m_ctx.device->SourceChoiceChanged();
        });
    }
    if (!settings.MixedSource.empty()) addMixLevels();
}

// Two submenus, one per part of the mix, each with a few levels to pick from.
void SourceMenu::addMixLevels() {
    addSeparator();
    auto& settings = m_ctx.AppSettings;
    // The level is a pointer to a member, so the same lambda serves both of the mix's level
    // fields.
    const auto addLevels = [&](const char* title, float AppSettingsData::*level) {
        QMenu* sub = addMenu(QCoreApplication::translate("SourceMenu", title));
        auto* group = new QActionGroup(sub);
        for (int percent : kMixLevelsPercent) {
            QAction* action = sub->addAction(QString("%1%").arg(percent));
            action->setCheckable(true);
            // A stored level is checked when it rounds to the item, e.g. 0.5 checks 50%; a level
            // such as 0.6 checks no item.
            action->setChecked(RoundHalfEven(settings.*level * 100.0f) == percent);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, level, percent] {
                // For example, 75% stores 0.75 and then tells the device to apply the new levels.
                m_ctx.AppSettings.*level = static_cast<float>(percent) / 100.0f;
                m_ctx.device->MixLevelsChanged();
            });
        }
    };
    addLevels(QT_TRANSLATE_NOOP("SourceMenu", "录音来源的音量"), &AppSettingsData::SourceMixLevel);
    addLevels(QT_TRANSLATE_NOOP("SourceMenu", "电脑声音的音量"), &AppSettingsData::MixedMixLevel);
}
