#pragma once

#include <pugixml.hpp>
#include <type_traits>

namespace collatix {

// The one walk over a document: every node below root (root excluded) in document
// order, without recursion, so a document of any depth is walked in constant stack.
namespace XmlWalk {

// What the walk does after a node: visit its children, skip them, or end.
enum class Step { into, over, stop };

// visit(node, depth) returns a Step; root's children are at depth 1. False when a
// visit stopped the walk.
template <typename Visit> bool nodes(const pugi::xml_node& root, Visit&& visit) {
    pugi::xml_node current = root.first_child();
    int depth = 1;
    while (current) {
        const Step step = visit(current, depth);
        if (step == Step::stop)
            return false;
        if (step == Step::into) {
            if (const pugi::xml_node child = current.first_child()) {
                current = child;
                ++depth;
                continue;
            }
        }
        // The next node in document order outside this one's subtree, never leaving root.
        for (;;) {
            if (const pugi::xml_node next = current.next_sibling()) {
                current = next;
                break;
            }
            current = current.parent();
            --depth;
            if (!current || current == root)
                return true;
        }
    }
    return true;
}

// The elements alone: visit(element) returns false to skip its descendants, or a Step.
// A template, so the visit of every element of a large document is no call through a
// std::function.
template <typename Visit> void elements(const pugi::xml_node& root, Visit&& visit) {
    nodes(root, [&visit](const pugi::xml_node& node, int) {
        if (node.type() != pugi::node_element)
            return Step::over;
        if constexpr (std::is_same_v<decltype(visit(node)), Step>)
            return visit(node);
        else
            return visit(node) ? Step::into : Step::over;
    });
}

} // namespace XmlWalk

} // namespace collatix
