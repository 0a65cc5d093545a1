#pragma once
#include <memory>
#include <vector>

#include "framework/collections/StackPool.h"
#include "framework/injection/IDisposable.h"

namespace Gameplay::Collection {

// A growable list with one pool per element type: take one with Get(), dispose it
// when done (it empties itself and goes back to the pool), then leave it alone.
template <class T>
class PooledList : public std::vector<T>, public KorvelGames::BaseProject::PoolModule::IPoolable, public KorvelInjector::IDisposable {
public:
    using PoolType = KorvelGames::BaseProject::PoolModule::StackPool<PooledList<T>>;

    static PoolType& Pool() {
        static PoolType pool(&PooledList<T>::Generate);
        return pool;
    }

    static std::shared_ptr<PooledList<T>> Get() { return Pool().Spawn(); }
    static std::shared_ptr<PooledList<T>> Generate() { return std::make_shared<PooledList<T>>(); }

    void SubscribeOnReturnToPoolRequested(const ReturnCallback& callback) override { _onReturnToPoolRequested.Subscribe(callback); }
    void UnsubscribeOnReturnToPoolRequested(const ReturnCallback& callback) override { _onReturnToPoolRequested.Unsubscribe(callback); }
    void ResetPoolable() override {}

    void Dispose() override {
        this->clear();
        _onReturnToPoolRequested.Invoke();
    }

private:
    engine::Event<> _onReturnToPoolRequested;
};

// Disposes a pooled list at the end of a scope.
template <class T>
class PooledListScope {
public:
    PooledListScope() : _list(PooledList<T>::Get()) {}
    ~PooledListScope() { _list->Dispose(); }
    PooledListScope(const PooledListScope&) = delete;
    PooledListScope& operator=(const PooledListScope&) = delete;
    PooledList<T>& operator*() const { return *_list; }
    PooledList<T>* operator->() const { return _list.get(); }

private:
    std::shared_ptr<PooledList<T>> _list;
};

}  // namespace Gameplay::Collection
