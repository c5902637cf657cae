/*
 * Keeps one language choice in step across the saved light record, the loaded text table and the
 * labels on screen. CustomStart settles the choice and hands over to SetItems, which loads the
 * table into DataHolder first and only then rewrites the labels that read from it. A later call
 * with a language name takes the same path, but skips the loading when that language is already in
 * use. The opt-out control stands apart and follows the saved optedOut flag.
 */
#include "menu/LanguageManager.h"

#include "economy/MissionManager.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageItem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/io/Resources.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "popups/PopupControls.h"
#include "services/AudioManagerPersistant.h"
#include "services/GameServicesInit.h"
#include "services/GameSounds.h"
#include "state/DataHolder.h"

namespace qv {

LanguageManager::Language LanguageManager::FromSystem(std::string_view systemLanguage, std::string_view region) {
    // Exact comparison: the language has to be the bare code "el". Either test is enough, so "en"
    // with region "CY" still gives Greek.
    if (systemLanguage == "el" || region == "GR" || region == "CY") return Language::GR;
    return Language::EN;
}

void LanguageManager::CustomStart() {
    SeriaDataLight& light = DataHolder::DataLight();
    // -1 stands for no choice made yet; once an index is stored, the device is not asked again.
    if (light.languageIndex == -1) {
        const Context& ctx = scene().context();
        language = FromSystem(ctx.systemLanguage, ctx.systemRegion);
        // Kept in memory; it reaches the file with the next save of the light record.
        light.languageIndex = static_cast<int>(language);
    } else {
        // Any stored index other than 1 falls back to English, so the enum cannot take an
        // undefined value.
        language = light.languageIndex == 1 ? Language::GR : Language::EN;
    }
    // The empty string forces the load. Passing the current language's name would count as already
    // in use and leave the table unloaded.
    SetItems("");
}

void LanguageManager::SetItems(const std::string& langInput) {
    bool reload = true;
    // Anything but the two names is a plain refresh, as the empty string.
    const bool named = langInput == "EN" || langInput == "GR";
    if (named) {
        const Language wanted = langInput == "GR" ? Language::GR : Language::EN;
        if (wanted == language) {
            reload = false;
        } else {
            language = wanted;
            DataHolder::DataLight().languageIndex = static_cast<int>(wanted);
        }
    }

    if (reload) {
        const Resources* resources = scene().hasContext() ? scene().context().resources : nullptr;
        std::optional<std::string> text =
            resources ? resources->loadText("Translations/" + std::string(Name(language))) : std::nullopt;
        // A missing or unreadable text clears the old table too. `table` is then null and the
        // labels keep the text they have.
        DataHolder::translationData = text ? Translation::fromJsonText(*text) : std::nullopt;

        const Translation* table = DataHolder::translationData ? &*DataHolder::translationData : nullptr;
        for (LanguageItem* item : items) {
            if (!item || item->ignoreMe || !table) continue;
            if (Label* label = item->object().get<Label>()) label->text = table->text(item->ID);
        }
        gMS->SetHeaders();
        gMS->mmS->UpdateMissionVisuals(false, false, 0, false, 0);

        // The next level start loads the word data of the new language.
        DataHolder::gameData.reset();

        // The privacy prompt's header and introduction follow the language while it is up.
        PopupControls* pc = gMS->pCS;
        const Object* privacyControls = pc->agreeAnim->object().parent();
        if (privacyControls && privacyControls->activeSelf() && table) {
            pc->genericHeaderTMP->text = table->text(TextId::PrivacyHeader);
            pc->langIntroTMP->text = table->text(TextId::PrivacyIntro);
        }
    }

    // Outside the reload block, so the markers are also set right when the chosen language was
    // already in use.
    for (AlphaGroup* g : togglesEN) g->alpha = language == Language::EN ? 1.f : 0.f;
    for (AlphaGroup* g : togglesGR) g->alpha = language == Language::GR ? 1.f : 0.f;

    // Only a real switch by name saves here; a plain refresh does not.
    if (reload && named) DataHolder::SaveLightData(false);
}

void LanguageManager::OptOutDataButton() {
    // The flag makes a second press do nothing, not even the sound.
    if (DataHolder::DataLight().optedOut) return;
    for (Object* o : togglesOptOut) o->setActive(false);
    GameServicesInit::OptOut();
    GameSounds::PlaySoundOneShotVol(Sound::Click, 1);
}

void LanguageManager::SetOptInVisuals() {
    const bool show = !DataHolder::DataLight().optedOut;
    for (Object* o : togglesOptOut) o->setActive(show);
}

void LanguageManager::checkWiring(Wiring& w) const {
    w.need(gMS, "gMS").need(togglesEN, "togglesEN").need(togglesGR, "togglesGR").need(togglesOptOut, "togglesOptOut");
}

}  // namespace qv
