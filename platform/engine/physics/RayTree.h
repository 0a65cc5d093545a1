#pragma once
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

// A bounding volume tree over boxes for ray queries, walked nearest box first.
// Built once for a set of items; Refit follows moved boxes of the same items.
class RayTree {
public:
    struct Box {
        float lo[3], hi[3];
    };

    // Item i of `boxes` is reported as i by Walk.
    void Build(const std::vector<Box>& boxes);
    // The same items with new boxes: those of `moved` changed, the rest are as they were.
    void Refit(const std::vector<Box>& boxes, const std::vector<int>& moved);
    bool empty() const { return _nodes.empty(); }

    // Calls visit(item) for every item whose box the ray (origin, inverse
    // direction; 1e30 stands in for the inverse of 0) enters before bound() and
    // leaves after its start, nearest entry first. bound() is read again before
    // each step, so a visitor that lowers it prunes the rest of the walk.
    template <class Bound, class Visit>
    void Walk(const float origin[3], const float inverse[3], Bound bound, Visit visit) {
        float at = 0;
        if (_nodes.empty() || !Enters(_nodes[0], origin, inverse, bound(), &at)) return;
        _stack.clear();
        _stack.emplace_back(0, at);
        while (!_stack.empty()) {
            auto [index, enter] = _stack.back();
            _stack.pop_back();
            float limit = bound();
            if (!(enter < limit)) continue;
            const Node& n = _nodes[static_cast<std::size_t>(index)];
            if (n.right < 0) {
                visit(n.left);
                continue;
            }
            float t0 = 0, t1 = 0;
            bool in0 = Enters(_nodes[static_cast<std::size_t>(n.left)], origin, inverse, limit, &t0);
            bool in1 = Enters(_nodes[static_cast<std::size_t>(n.right)], origin, inverse, limit, &t1);
            if (in0 && in1) {
                if (t0 <= t1) {
                    _stack.emplace_back(n.right, t1);
                    _stack.emplace_back(n.left, t0);
                } else {
                    _stack.emplace_back(n.left, t0);
                    _stack.emplace_back(n.right, t1);
                }
            } else if (in0) {
                _stack.emplace_back(n.left, t0);
            } else if (in1) {
                _stack.emplace_back(n.right, t1);
            }
        }
    }

private:
    // A leaf has right < 0 and holds item `left`; children follow their parent.
    struct Node {
        float lo[3];
        int left;
        float hi[3];
        int right;
    };

    static bool Enters(const Node& n, const float o[3], const float inv[3], float bound, float* enter) {
        float ax = (n.lo[0] - o[0]) * inv[0], bx = (n.hi[0] - o[0]) * inv[0];
        float ay = (n.lo[1] - o[1]) * inv[1], by = (n.hi[1] - o[1]) * inv[1];
        float az = (n.lo[2] - o[2]) * inv[2], bz = (n.hi[2] - o[2]) * inv[2];
        float tn = std::max(std::min(ax, bx), std::max(std::min(ay, by), std::min(az, bz)));
        float tf = std::min(std::max(ax, bx), std::min(std::max(ay, by), std::max(az, bz)));
        *enter = tn;
        return tn <= tf && tn < bound && tf > 0;
    }

    int BuildRange(const std::vector<Box>& boxes, int* first, int* last);

    void Fit(Node& n) const;

    std::vector<Node> _nodes;
    std::vector<int> _parentOf;  // node -> its parent (-1 at the root)
    std::vector<int> _leafOf;    // item -> its leaf
    std::vector<std::pair<int, float>> _stack;
};

}  // namespace engine
