/*
 * Builds a binary tree of bounding boxes by splitting the items in half again and again, then
 * keeps it fitted as boxes move. The nodes lie in one flat array, each parent before its children,
 * with the root at 0. Build also fills two lookup tables, item to leaf and node to parent, and
 * Refit uses them to climb from a moved leaf to the root. Refit changes boxes but not the shape of
 * the tree, so a different set of items needs a new Build.
 */
#include "platform/engine/physics/RayTree.h"

namespace engine {

void RayTree::Build(const std::vector<Box>& boxes) {
    _nodes.clear();
    _leafOf.assign(boxes.size(), -1);
    _parentOf.clear();
    if (boxes.empty()) return;
    // A binary tree with one item per leaf has n leaves and n - 1 inner nodes, so 5 boxes need 9
    // nodes.
    _nodes.reserve(2 * boxes.size() - 1);
    std::vector<int> order(boxes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    BuildRange(boxes, order.data(), order.data() + order.size());
    _parentOf.assign(_nodes.size(), -1);
    // Only inner nodes have children to link. Three items give root 0 with children 1 and 2, and
    // node 2 with children 3 and 4, so the parents become -1, 0, 0, 2, 2.
    for (std::size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].right >= 0) {
            _parentOf[static_cast<std::size_t>(_nodes[i].left)] = static_cast<int>(i);
            _parentOf[static_cast<std::size_t>(_nodes[i].right)] = static_cast<int>(i);
        }
}

// Splits at the median centre along the axis where the centres spread most.
int RayTree::BuildRange(const std::vector<Box>& boxes, int* first, int* last) {
    // The node takes its place before its children are built, which puts the root at 0. It is held
    // by index because the recursion appends to the same array.
    int index = static_cast<int>(_nodes.size());
    _nodes.emplace_back();
    if (last - first == 1) {
        const Box& b = boxes[static_cast<std::size_t>(*first)];
        Node& n = _nodes.back();
        std::copy(b.lo, b.lo + 3, n.lo);
        std::copy(b.hi, b.hi + 3, n.hi);
        n.left = *first;
        n.right = -1;
        _leafOf[static_cast<std::size_t>(*first)] = index;
        return index;
    }
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int* it = first; it != last; ++it) {
        const Box& b = boxes[static_cast<std::size_t>(*it)];
        for (int k = 0; k < 3; ++k) {
            // Twice the centre. The halving is left out because it changes neither the widest axis
            // nor the order: a box from 1 to 3 gives 4.
            float c = b.lo[k] + b.hi[k];
            lo[k] = std::min(lo[k], c);
            hi[k] = std::max(hi[k], c);
        }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    // With two or more items both halves are non-empty, so the recursion ends: 5 items split into
    // 2 and 3.
    int* mid = first + (last - first) / 2;
    std::nth_element(first, mid, last, [&](int a, int b) {
        const Box& ba = boxes[static_cast<std::size_t>(a)];
        const Box& bb = boxes[static_cast<std::size_t>(b)];
        float ca = ba.lo[axis] + ba.hi[axis], cb = bb.lo[axis] + bb.hi[axis];
        // Equal centres are ordered by item number, so boxes stacked on one spot still split the
        // same way each time.
        return ca < cb || (ca == cb && a < b);
    });
    int left = BuildRange(boxes, first, mid);
    int right = BuildRange(boxes, mid, last);
    Node& n = _nodes[static_cast<std::size_t>(index)];
    const Node& l = _nodes[static_cast<std::size_t>(left)];
    const Node& r = _nodes[static_cast<std::size_t>(right)];
    for (int k = 0; k < 3; ++k) {
        n.lo[k] = std::min(l.lo[k], r.lo[k]);
        n.hi[k] = std::max(l.hi[k], r.hi[k]);
    }
    n.left = left;
    n.right = right;
    return index;
}

void RayTree::Fit(Node& n) const {
    const Node& l = _nodes[static_cast<std::size_t>(n.left)];
    const Node& r = _nodes[static_cast<std::size_t>(n.right)];
    for (int k = 0; k < 3; ++k) {
        n.lo[k] = std::min(l.lo[k], r.lo[k]);
        n.hi[k] = std::max(l.hi[k], r.hi[k]);
    }
}

// Every leaf is set first, then each moved leaf's ancestors are fitted from the
// leaf up, so an ancestor shared by several is fitted last on the path of the
// last of them, once everything below it is final.
void RayTree::Refit(const std::vector<Box>& boxes, const std::vector<int>& moved) {
    for (int item : moved) {
        // Items without a leaf or a box are skipped. A repeated item only repeats the work.
        if (item < 0 || static_cast<std::size_t>(item) >= _leafOf.size() || static_cast<std::size_t>(item) >= boxes.size()) continue;
        Node& n = _nodes[static_cast<std::size_t>(_leafOf[static_cast<std::size_t>(item)])];
        const Box& b = boxes[static_cast<std::size_t>(item)];
        std::copy(b.lo, b.lo + 3, n.lo);
        std::copy(b.hi, b.hi + 3, n.hi);
    }
    for (int item : moved) {
        if (item < 0 || static_cast<std::size_t>(item) >= _leafOf.size()) continue;
        // Starts above the leaf, whose box is already set. In a tree of one item the leaf is the
        // root, its parent is -1 and nothing is fitted.
        for (int i = _parentOf[static_cast<std::size_t>(_leafOf[static_cast<std::size_t>(item)])]; i >= 0; i = _parentOf[static_cast<std::size_t>(i)])
            Fit(_nodes[static_cast<std::size_t>(i)]);
    }
}

}  // namespace engine
