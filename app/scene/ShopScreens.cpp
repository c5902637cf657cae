// The two shops as popups (the ability shop with its five slots and the coin shop with its four
// packs and the video), the shops' transactions and display, and the map's two shop buttons.

#include <string>

#include "app/scene/AbilityIcons.h"
#include "app/scene/PopupScreens.h"
#include "economy/Purchaser.h"
#include "economy/TransactionDisplay.h"
#include "economy/TransactionManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/anim/Lerpable.h"
#include "platform/ui/AlphaGroup.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

using namespace popupkit;

namespace {

const Color kRow = Color::rgb(244, 238, 252);

const Color kRowEdge = Color::rgb(216, 204, 238);

/// A shop button: the white rim takes the press tint, the coloured face inside takes the
/// shop's tint (locked or unaffordable), so the two never fight.
struct ShopButton {
    // The coin icon and the price label are added here and not to the face, so a tint set on the
    // face's image is not set on them.
    Object* root = nullptr;
    // buildCandyShop stores this image in tDS.buttons, one per slot; the coin shop's packs do not
    // register theirs.
    Image* face = nullptr;
};

// Puts the rim on the button's own node and the face in a child that is inset by 6 on each side. A
// {240, 116} button gets a rim of radius 58 and a face of 228 by 104 with radius 52, so both ends
// stay round and the rim keeps an even width. Both sizes must be above 12, or the face has no area
// left.
ShopButton shopButton(Object& parent, const std::string& name, Vec2 pos, Vec2 size, Color c,
                      const std::function<void()>& action) {
    ShopButton out;
    Object& o = kit::node(parent, name, pos, size);
    Image& rim = o.add<Image>(Image::Shape::RoundedRect, kWhite, size.y / 2);
    auto& b = o.add<Button>();
    b.targetGraphic = &rim;
    // An empty action adds no click handler; calling an empty std::function would throw.
    if (action) b.onClick.add(action);
    Image& face = kit::panel(o, "Face", c, {0, 0}, {size.x - 12, size.y - 12}, (size.y - 12) / 2);
    face.gradient = true;
    // The second gradient colour is derived from c, 22% of the way to black: a channel of 200 ends
    // near 156. A new button colour therefore needs no second one to match.
    face.gradientColor = lerp(c, Color::rgb(0, 0, 0), 0.22f);
    out.root = &o;
    out.face = &face;
    return out;
}

// Returns the label so that the caller can register it and adjust it. The box is 150 by 80 around
// pos, which suits a short coin price; a longer text needs a wider box, as the coin shop sets.
Label& priceLabel(Object& button, const std::string& text, Vec2 pos, float size = 46) {
    Label& l = kit::text(button, "Price", text, size, kWhite, pos, {150, 80});
    l.outline = true;
    l.outlineColor = Color{0, 0, 0, 0.35f};
    l.outlineWidth = 3;
    return l;
}

// y is the row's centre within the content, growing upwards. The default height of 236 fits the
// ability shop's step of 250 and leaves a gap of 14; a taller row needs a larger step.
Object& rowPanel(Object& content, const std::string& name, float y, Vec2 size = {880, 236}) {
    Object& row = kit::node(content, name, {0, y}, size);
    Image& bg = row.add<Image>(Image::Shape::RoundedRect, kRow, 36);
    bg.outlineWidth = 4;
    bg.outlineColor = kRowEdge;
    // The panel is only a backdrop, so it stays out of hit testing and does not take touches meant
    // for something else.
    bg.raycastTarget = false;
    return row;
}

/// A padlock over a locked slot's button, with the level that unlocks it.
Object& lockOver(Markers& items, Object& row, TextId textId, Vec2 pos) {
    // Callers pass the buy button's own centre, {300, 6}, and this box of 250 by 150 reaches past
    // the button's 240 by 116 on every side. Padlock and caption are both children of this node,
    // so switching it off removes them together.
    Object& lock = kit::node(row, "Lock", pos, {250, 150});
    // The fill is fully transparent, so just the outline shows, as a ring. It spans -5 to 41 in
    // height and the body -35 to 15, so the body overlaps its lower 20 units and the two read as a
    // padlock.
    Image& ring = kit::panel(lock, "Shackle", Color{0, 0, 0, 0}, {0, 18}, {42, 46}, 0, Image::Shape::Circle);
    ring.outlineWidth = 9;
    ring.outlineColor = Color::rgb(100, 94, 130);
    Image& body = kit::panel(lock, "Body", Color::rgb(120, 114, 150), {0, -10}, {64, 50}, 12);
    body.outlineWidth = 4;
    body.outlineColor = kWhite;
    marked(items, lock,
           {.name = "Unlocks",
            .text = textId,
            .fontSize = 22,
            .color = kInk,
            .pos = {0, -92},
            .box = {300, 40},
            .bold = false});
    return lock;
}

// pos is the centre of the caption's box, so the text starts at pos.x minus half the box width. A
// name at -60 with a box of 380 starts at -250, just right of the picture, which ends at -275.
// Changing the width alone moves that edge.
Label& leftText(Markers& items, Object& row, const Caption& caption) {
    Label& l = marked(items, row, caption);
    l.alignment = HAlign::Left;
    return l;
}

// Builds five rows and registers their widgets by slot: 0 to 2 are the abilities, 3 the charge for
// a video, 4 the sampler. The tables are not filled evenly: texts gets no entry 3, shopLocks no
// entry 4, and shopQuantities and abilityBoosterAnims get 0 to 2. Code that walks them has to
// allow for that.
void buildCandyShop(Markers& items, Card& shop, PopupControls& pc, TransactionManager& tMS, TransactionDisplay& tDS) {
    Object& content = *shop.content;
    // These three tables, kAbilityFaces, abilPrices and the number given to BuyAbilities share one
    // index. Reordering one of them alone would put a name beside another ability's price or
    // action.
    static const TextId names[] = {TextId::AbilityAName, TextId::AbilityBName, TextId::AbilityCName};
    static const TextId descriptions[] = {TextId::AbilityADescription, TextId::AbilityBDescription,
                                          TextId::AbilityCDescription};
    static const TextId unlocks[] = {TextId::AbilityAUnlock, TextId::AbilityBUnlock, TextId::AbilityCUnlock};
    const float top = 570;
    const float step = 250;

    for (int k = 0; k < 3; ++k) {
        const size_t s = static_cast<size_t>(k);
        // Row centres come out at 450, 200 and -50; the two rows after the loop continue the same
        // steps at -300 and -550.
        Object& row = rowPanel(content, "Ability" + std::to_string(k), top - 120 - step * static_cast<float>(k));
        Image& picture = kit::abilityIcon(row, "Picture", k, {-350, 0}, 150);
        // Picture and colour are appended as a pair, so the same index in both lists belongs to
        // the same ability. The colour is read right after the icon is built, before the display
        // can have tinted it.
        tDS.candyStoreImages.push_back(&picture);
        tDS.candyStoreColors.push_back(picture.color);
        // The charges the player holds, on the picture's corner.
        Object& badge = kit::node(row, "Charges", {-290, -58}, {70, 70});
        Image& disc = badge.add<Image>(Image::Shape::Circle, kWhite);
        disc.outlineWidth = 5;
        disc.outlineColor = kit::kAbilityFaces[s];
        disc.raycastTarget = false;
        // The count starts empty and is reached through shopQuantities, so the badge shows no
        // number until one is written there.
        tDS.shopQuantities[s] = &kit::text(badge, "Count", "", 34, kInk, {0, 0}, {66, 50});

        leftText(items, row,
                 {.name = "Name", .text = names[k], .fontSize = 44, .color = kInk, .pos = {-60, 62}, .box = {380, 60}});
        leftText(items, row,
                 {.name = "About",
                  .text = descriptions[k],
                  .fontSize = 26,
                  .color = kMuted,
                  .pos = {-60, -26},
                  .box = {380, 110},
                  .bold = false});

        // k is captured by value because the loop variable is gone by the time of a click. tMS is
        // captured by reference, so the manager must live as long as the button.
        ShopButton buy = shopButton(row, "BuyAbilities" + std::to_string(k), {300, 6}, {240, 116}, kGreen,
                                    [&tMS, k] { tMS.BuyAbilities(k); });
        tDS.buttons[s] = buy.face;
        tDS.coins[s] = &coinIcon(*buy.root, "Coin", {-66, 0}, 66);
        // The price is turned into text once, at build time; a later change to abilPrices does not
        // reach this label by itself.
        tDS.texts[s] = &priceLabel(*buy.root, std::to_string(DataHolder::abilPrices[s]), {34, 0});
        // The caption's lower edge is at 68 and the button's upper edge at 64, so a taller button
        // or a larger caption box would make them touch.
        marked(items, row,
               {.name = "Five",
                .text = TextId::FiveCharges,
                .fontSize = 26,
                .color = kMuted,
                .pos = {300, 86},
                .box = {240, 36}});
        tDS.shopLocks[s] = &lockOver(items, row, unlocks[k], {300, 6});

        // The gift highlight of this ability: a gold "+1" over its picture.
        Object& gift = kit::node(row, "Gift", {-410, 62}, {84, 84});
        Image& star = gift.add<Image>(Image::Shape::Circle, kGold);
        star.outlineWidth = 5;
        star.outlineColor = kWhite;
        star.raycastTarget = false;
        Label& plus = kit::text(gift, "Plus", "+1", 36, kWhite, {0, 0}, {80, 60});
        plus.outline = true;
        plus.outlineColor = Color::rgb(196, 110, 20);
        // The gift's animator goes to the transaction manager, indexed by ability, so each
        // picture's "+1" can be played on its own. The ribbon below is shared by all three.
        tMS.abilityBoosterAnims[s] = &AnimatorPresets::entryExit(gift);
    }

    // Slot 3: a charge for a video.
    {
        Object& row = rowPanel(content, "FreeCharge", top - 120 - step * 3);
        Object& icon = kit::node(row, "Picture", {-350, 0}, {150, 150});
        icon.add<Image>(Image::Shape::Circle, kBlue).raycastTarget = false;
        kit::text(icon, "Play", "\u25B6", 70, kWhite, {6, 0}, {120, 100});
        leftText(items, row,
                 {.name = "Name",
                  .text = TextId::FreeCharge,
                  .fontSize = 44,
                  .color = kInk,
                  .pos = {-60, 62},
                  .box = {380, 60}});
        leftText(items, row,
                 {.name = "About",
                  .text = TextId::FreeChargeDescription,
                  .fontSize = 26,
                  .color = kMuted,
                  .pos = {-60, -26},
                  .box = {380, 110},
                  .bold = false});
        ShopButton buy = shopButton(row, "BuyAbilities3", {300, 6}, {240, 116}, kBlue, [&tMS] { tMS.BuyAbilities(3); });
        tDS.buttons[3] = buy.face;
        // The play sign goes with the coin icon: both leave while the slot is locked.
        Object& coin = coinIcon(*buy.root, "Coin", {-66, 0}, 66);
        tDS.coins[3] = &coin;
        // The sign is a child of the coin, so its x counts from there: -66 + 100 = 34, the same
        // place where the other slots show their price. Moving the coin moves the sign too.
        priceLabel(coin, "\u25B6", {100, 0}, 50);
        // The caption is the first ability's unlock text, so it is true only while this slot
        // unlocks at the same level as that ability.
        tDS.shopLocks[3] = &lockOver(items, row, TextId::AbilityAUnlock, {300, 6});
    }

    // Slot 4: the sampler, one charge of each help.
    {
        Object& row = rowPanel(content, "Sampler", top - 120 - step * 4);
        Object& icon = kit::node(row, "Picture", {-350, 0}, {150, 150});
        icon.add<Image>(Image::Shape::Circle, Color::rgb(150, 110, 220)).raycastTarget = false;
        for (int k = 0; k < 3; ++k) {
            // The dots sit at x -36, 0 and 36, the middle one 30 higher, which makes a small
            // triangle. Neighbours are about 47 apart and 50 wide, so they overlap slightly and
            // their white outlines keep them distinct.
            Image& dot = kit::panel(icon, "Dot" + std::to_string(k), kit::kAbilityFaces[static_cast<size_t>(k)],
                                    {-36.f + 36.f * static_cast<float>(k), k == 1 ? 18.f : -12.f}, {50, 50}, 0,
                                    Image::Shape::Circle);
            dot.outlineWidth = 4;
            dot.outlineColor = kWhite;
        }
        leftText(items, row,
                 {.name = "Name",
                  .text = TextId::SamplerName,
                  .fontSize = 44,
                  .color = kInk,
                  .pos = {-60, 62},
                  .box = {380, 60}});
        leftText(items, row,
                 {.name = "About",
                  .text = TextId::SamplerDescription,
                  .fontSize = 26,
                  .color = kMuted,
                  .pos = {-60, -26},
                  .box = {380, 110},
                  .bold = false});
        // The sampler has its own purchase call and does not go through BuyAbilities, though its
        // widgets still use index 4 in the display's tables.
        ShopButton buy =
            shopButton(row, "BuyAbilitySampler", {300, 6}, {240, 116}, kGreen, [&tMS] { tMS.BuyAbilitySampler(); });
        tDS.buttons[4] = buy.face;
        tDS.coins[4] = &coinIcon(*buy.root, "Coin", {-66, 0}, 66);
        tDS.texts[4] = &priceLabel(*buy.root, std::to_string(TransactionDisplay::SLOT4_PRICE), {34, 0});
    }

    // "Reward earned!" under the band while a gift is highlighted: it grows in and fades in.
    Object& ribbon = kit::node(content, "GiftRibbon", {0, 648}, {520, 80});
    kit::gradientPanel(ribbon, "Face", kGold, Color::rgb(240, 150, 30), {0, 0}, {520, 76}, 38);
    Label& earned = marked(items, ribbon,
                           {.name = "Label",
                            .text = TextId::RewardEarned,
                            .fontSize = 38,
                            .color = kWhite,
                            .pos = {0, 2},
                            .box = {500, 66}});
    earned.outline = true;
    earned.outlineColor = Color::rgb(196, 110, 20);
    auto& ribbonCg = ribbon.add<AlphaGroup>();
    // The ribbon starts invisible but active, and it lets touches through, so it cannot block
    // anything while it is not seen.
    ribbonCg.alpha = 0;
    ribbonCg.blocksRaycasts = false;
    auto& tween = ribbon.add<Lerpable>();
    // The tween takes the scale from 0.9 to 1.04 and the alpha from 0 to 1. Without ping-pong the
    // alpha does not swing back, so the ribbon stays readable once it is in.
    tween.scaleSpeed = 2.5f;
    tween.scaleA = {0.9f, 0.9f, 1};
    tween.scaleB = {1.04f, 1.04f, 1};
    tween.cgSpeed = 6;
    tween.cgA = 0;
    tween.cgB = 1;
    tween.cgPingPong = false;
    tMS.lerpable = &tween;
    (void)pc;
}

// Builds four pack rows and a video row. The packs are bought through the purchaser, while the
// video's coins go through the transaction manager, so both must exist before the buttons are
// wired.
void buildCoinShop(Markers& items, Card& shop, TransactionManager& tMS, TransactionDisplay& tDS, Purchaser& purchaser) {
    Object& content = *shop.content;
    // These are the texts shown at first. The labels are also handed to the display and the
    // purchaser below, so either can replace them.
    static const char* prices[] = {"0,99 \u20AC", "2,99 \u20AC", "9,99 \u20AC", "19,99 \u20AC"};
    const float top = 570;
    for (int k = 0; k < 4; ++k) {
        const size_t s = static_cast<size_t>(k);
        // Packs are centred at 460, 224, -12 and -248. With a height of 212 and a step of 236 the
        // gap is 24.
        Object& row =
            rowPanel(content, "Pack" + std::to_string(k), top - 110 - 236 * static_cast<float>(k), {880, 212});
        // A pile that grows with the pack.
        // Centred on its spot whatever its height.
        Object& pile = kit::node(row, "Pile", {-340, -11.f * static_cast<float>(k)}, {160, 160});
        // Pack k gets k + 1 coins, each 22 higher than the one before. For k = 3 they stand at 0,
        // 22, 44 and 66, and the pile's own offset of -33 turns that into -33 to 33, centred on
        // the row. The two factors, 22 and 11, must change together.
        for (int c = 0; c <= k; ++c)
            coinIcon(pile, "Coin" + std::to_string(c),
                     {20.f * static_cast<float>(c % 2) + 12.f * static_cast<float>(c) - 16.f * static_cast<float>(k),
                      22.f * static_cast<float>(c)},
                     92);
        leftText(items, row,
                 {.name = "Name",
                  .text = coinPackName(k),
                  .fontSize = 36,
                  .color = kInk,
                  .pos = {-60, 40},
                  .box = {400, 60}});
        leftText(items, row,
                 {.name = "Amount",
                  .text = coinPackSize(k),
                  .fontSize = 34,
                  .color = Color::rgb(214, 132, 10),
                  .pos = {-70, -24},
                  .box = {360, 56}});
        // The tag spans 53 to 103 in height and the button below it ends at 39. The button sits at
        // -16 in the untagged rows as well, so all four line up.
        if (k == 1 || k == 3) {
            Object& tag = kit::node(row, "Tag", {290, 78}, {250, 50});
            tag.add<Image>(Image::Shape::RoundedRect, kRed, 25).raycastTarget = false;
            marked(items, tag,
                   {.name = "Label",
                    .text = k == 1 ? TextId::MostPopular : TextId::BestValue,
                    .fontSize = 26,
                    .color = kWhite,
                    .pos = {0, 0},
                    .box = {240, 44}});
        }
        // The store takes the purchase; where it cannot start, the player hears so and comes back here.
        ShopButton buy = shopButton(row, "BuyConsumable" + std::to_string(k), {290, -16}, {250, 110}, kBlue,
                                    [&purchaser, s] { purchaser.BuyConsumable(Purchaser::kProducts[s]); });
        tDS.coinShopPricesTMP[s] = &priceLabel(*buy.root, prices[k], {0, 0}, 42);
        // The default box of 150 is narrow for a text such as "19,99 €", so it is widened to 230,
        // which still fits inside the face of 238.
        tDS.coinShopPricesTMP[s]->object().size = {230, 80};
        // Display and purchaser point to the same label, so whichever writes last decides what the
        // player sees.
        purchaser.prices[s] = tDS.coinShopPricesTMP[s];
    }
    // The extra 20 sets the video row apart from the packs: its centre is -504, which makes the
    // gap above it 44 instead of 24.
    Object& row = rowPanel(content, "Video", top - 110 - 236 * 4 - 20, {880, 212});
    Object& icon = kit::node(row, "Picture", {-340, 0}, {140, 140});
    icon.add<Image>(Image::Shape::Circle, kBlue).raycastTarget = false;
    kit::text(icon, "Play", "\u25B6", 64, kWhite, {6, 0}, {110, 90});
    leftText(items, row,
             {.name = "About",
              .text = TextId::CoinsForVideo,
              .fontSize = 36,
              .color = kInk,
              .pos = {-70, 10},
              .box = {360, 120}});
    Object& ad = button(items, row,
                        {.name = "AdForCoins",
                         .text = TextId::WatchVideo,
                         .pos = {290, 0},
                         .size = {250, 110},
                         .color = kGreen,
                         .fontSize = 36,
                         .action = [&tMS] { tMS.AdForCoins(); }});
    (void)ad;
}

}  // namespace

// The three components are created first because the builders store widgets in them and the click
// handlers refer to them. The result holds plain pointers into the object trees under managers and
// host, so it must not be used after those are gone. pc is held by reference in the close actions
// and has to outlive both cards.
Shops buildShops(Markers& items, Object& host, Object& managers, PopupControls& pc) {
    Shops out;
    Object& holder = managers.addChild("TransactionManager");
    auto& tDS = holder.add<TransactionDisplay>();
    auto& tMS = holder.add<TransactionManager>();
    tMS.pCS = &pc;
    // Faded rather than darkened: the row's light card shows through a button that cannot be used.
    tDS.disabledBubbleColor = Color{0.85f, 0.85f, 0.9f, 0.45f};
    tDS.purchColor = Color::rgb(255, 246, 170);
    out.tMS = &tMS;
    out.tDS = &tDS;
    // The coin packs' purchases, beside the economy that pays them.
    auto& purchaser = holder.add<Purchaser>();
    purchaser.pCS = &pc;

    Card candy = card(
        items, host, "CandyShopPopup", {940, 1460}, TextId::AbilityShopTitle, [&pc] { pc.TrigClose(); }, -150);
    buildCandyShop(items, candy, pc, tMS, tDS);
    Card coin = card(
        items, host, "CoinShopPopup", {940, 1460}, TextId::CoinShopTitle, [&pc] { pc.TrigClose(); }, -150);
    buildCoinShop(items, coin, tMS, tDS, purchaser);
    out.candyRoot = candy.root;
    out.coinRoot = coin.root;
    return out;
}

// Needs a display that already exists, such as the one buildShops returns. The two pills are 360
// wide and centred at -220 and 220, which leaves 80 between them.
void buildMapShopButtons(Markers& items, Object& mapScreen, PopupControls& pc, TransactionDisplay& tDS) {
    // The helper is called only within this function, but the actions it adds stay with the
    // buttons and hold pc by reference, so pc must outlive the map screen's buttons.
    auto pill = [&](const std::string& name, Vec2 pos, Color edge, const std::function<void()>& action) -> Object& {
        Object& o = kit::node(mapScreen, name, pos, {360, 110});
        kit::panel(o, "Shadow", Color{0.1f, 0.05f, 0.2f, 0.28f}, {0, -8}, {360, 110}, 55);
        Image& face = o.add<Image>(Image::Shape::RoundedRect, Color{1, 1, 1, 0.94f}, 55);
        face.outlineWidth = 5;
        face.outlineColor = edge;
        o.add<Button>().onClick.add(action);
        return o;
    };
    Object& coins = pill("TriggerCoinShop", {-220, -866}, kOrange, [&pc] { pc.TriggerCoinShop(); });
    coinIcon(coins, "Coin", {-130, 0}, 84);
    Label& count = kit::text(coins, "TopCoinsTotalTMP", "", 50, kInk, {10, 0}, {190, 80});
    // The label is appended and not assigned to a slot, so running this function twice with the
    // same display would leave both labels in the list.
    tDS.topCoinsTotalTMP.push_back(&count);
    Object& plus = kit::node(coins, "Plus", {135, 0}, {64, 64});
    // The plus is decoration: it has no button of its own, and its disc stays out of hit testing
    // so that a touch there counts for the whole pill.
    plus.add<Image>(Image::Shape::Circle, kGreen).raycastTarget = false;
    kit::cross(plus, "Cross", kWhite, {0, 0}, 36, 10, 0);

    Object& shop = pill("TriggerCandyShop", {220, -866}, kBandTop, [&pc] { pc.TriggerCandyShop(); });
    for (int k = 0; k < 3; ++k) {
        // The dots repeat the abilities' colours in index order, 34 apart and 46 wide, so they
        // overlap. The last one ends at -49, which leaves the rest of the pill to the label
        // centred at 50.
        Image& dot = kit::panel(shop, "Dot" + std::to_string(k), kit::kAbilityFaces[static_cast<size_t>(k)],
                                {-140.f + 34.f * static_cast<float>(k), k == 1 ? 12.f : -10.f}, {46, 46}, 0,
                                Image::Shape::Circle);
        dot.outlineWidth = 4;
        dot.outlineColor = kWhite;
    }
    marked(items, shop,
           {.name = "Label", .text = TextId::Shop, .fontSize = 44, .color = kInk, .pos = {50, 0}, .box = {220, 80}});
}

}  // namespace qv
