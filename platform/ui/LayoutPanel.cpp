/*
 * Adds up the active children's sizes along the chosen axis, turns the alignment into a starting
 * offset and places the children one after another from there.
 */
#include "platform/ui/LayoutPanel.h"

#include <vector>

#include "platform/core/Object.h"

namespace qv {

void LayoutPanel::layout() {
    Object& self = object();
    std::vector<Object*> kids;
    for (Object* c : self.children())
        if (c->activeSelf()) kids.push_back(c);
    const bool vertical = direction == Direction::Vertical;
    float content = 0;
    for (size_t i = 0; i < kids.size(); ++i)
        content += (vertical ? kids[i]->size.y : kids[i]->size.x) + (i ? spacing : 0);
    const float padStart = vertical ? paddingTop : paddingLeft;
    const float padEnd = vertical ? paddingBottom : paddingRight;
    // This has to precede reading `length`: the fitted panel has no spare room, so the alignment
    // no longer shifts anything.
    if (fitContent) (vertical ? self.size.y : self.size.x) = content + padStart + padEnd;
    const float length = vertical ? self.size.y : self.size.x;
    const float room = length - padStart - padEnd - content;
    float offset = padStart;
    if (childAlignment == Align::Center) offset += room / 2;
    if (childAlignment == Align::End) offset += room;
    // `offset` runs from the start edge (top or left) into the panel.
    const float cross = vertical ? (paddingLeft - paddingRight) / 2 : (paddingBottom - paddingTop) / 2;
    // Offsets count from the edge, positions from the middle with y up. In a column 100 long with
    // 10 of top padding, a first child 20 high has its centre at 20 and goes to y = 50 - 20 = 30.
    for (Object* c : kids) {
        const float extent = vertical ? c->size.y : c->size.x;
        const float centre = offset + extent / 2;
        if (vertical)
            c->setAnchoredPosition({cross, length / 2 - centre});
        else
            c->setAnchoredPosition({centre - length / 2, cross});
        offset += extent + spacing;
    }
}

}  // namespace qv
