#pragma once
#include <vector>

namespace Gameplay::Utility {

struct ListHelper {
    // Removes the first element that matches, then stops; later matches stay.
    template <class T, class F>
    static void RemoveWhere(std::vector<T>& list, F&& filter) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (filter(*it)) {
                list.erase(it);
                return;
            }
        }
    }
};

}  // namespace Gameplay::Utility
