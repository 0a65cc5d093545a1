/*
 * Lends out shared objects and takes them back when they raise their own return event. Spawn
 * reuses an idle object or makes one with the supplied function; either way a return callback is
 * subscribed and the object is recorded in a map while it is out. Raising the event leads to
 * DeSpawn, which drops the subscription and the record and puts the object on the idle stack.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <utility>

#include "framework/injection/IDisposable.h"
#include "platform/engine/Delegate.h"

namespace KorvelGames::BaseProject::PoolModule {

// An object that can live in a pool: it asks to go back by raising its event.
class IPoolable {
public:
    using ReturnCallback = engine::Delegate<void()>;
    virtual ~IPoolable() = default;
    virtual void SubscribeOnReturnToPoolRequested(const ReturnCallback& callback) = 0;
    virtual void UnsubscribeOnReturnToPoolRequested(const ReturnCallback& callback) = 0;
    virtual void ResetPoolable() = 0;
};

template <class T>
using PoolSpawnDelegate = std::function<std::shared_ptr<T>()>;

template <class T>
class IPool {
public:
    virtual ~IPool() = default;
    virtual std::shared_ptr<T> Spawn() = 0;
    virtual std::shared_ptr<T> CreateNew() = 0;
};

// Keeps returned objects on a stack and hands them out again, most recent first.
template <class T>
class StackPool : public IPool<T>, public KorvelInjector::IDisposable {
    static_assert(std::is_base_of_v<IPoolable, T>, "pooled objects are IPoolable");

public:
    explicit StackPool(PoolSpawnDelegate<T> spawnAction) : _spawnAction(std::move(spawnAction)) {}
    ~StackPool() override { Dispose(); }
    StackPool(const StackPool&) = delete;
    StackPool& operator=(const StackPool&) = delete;

    std::shared_ptr<T> Spawn() override {
        if (_dataList.empty()) return CreateNew();
        std::shared_ptr<T> value = _dataList.top();
        _dataList.pop();
        ListenPoolableReturnToPoolEvent(value);
        // Reused objects are reset here; CreateNew hands out fresh ones without this call.
        value->ResetPoolable();
        return value;
    }

    std::shared_ptr<T> CreateNew() override {
        std::shared_ptr<T> value = _spawnAction();
        ListenPoolableReturnToPoolEvent(value);
        return value;
    }

    void ListenPoolableReturnToPoolEvent(const std::shared_ptr<T>& poolable) {
        // The callback captures a raw pointer because the object may store the callback; a shared
        // pointer would then make the object own itself.
        T* raw = poolable.get();
        IPoolable::ReturnCallback callback([this, raw]() {
            auto it = _eventMap.find(raw);
            // DeSpawn takes its argument by value, so the object survives the erasing of the map
            // entry it is read from.
            if (it != _eventMap.end()) DeSpawn(it->second.first);
        });
        static_cast<IPoolable&>(*poolable).SubscribeOnReturnToPoolRequested(callback);
        _eventMap[raw] = {poolable, callback};
    }

    void DeSpawn(std::shared_ptr<T> value) {
        auto it = _eventMap.find(value.get());
        if (it != _eventMap.end()) {
            static_cast<IPoolable&>(*value).UnsubscribeOnReturnToPoolRequested(it->second.second);
            _eventMap.erase(it);
        }
        _dataList.push(std::move(value));
    }

    // Objects still out are unsubscribed because their callbacks capture this pool. They stay with
    // their holders and no longer come back when they raise the event.
    void Dispose() override {
        for (auto& [raw, entry] : _eventMap) static_cast<IPoolable&>(*entry.first).UnsubscribeOnReturnToPoolRequested(entry.second);
        _eventMap.clear();
        _dataList = {};
    }

    std::size_t IdleCount() const { return _dataList.size(); }
    std::size_t OutCount() const { return _eventMap.size(); }

private:
    std::stack<std::shared_ptr<T>> _dataList;
    PoolSpawnDelegate<T> _spawnAction;
    // Objects out of the pool, each with the return callback subscribed to it.
    std::map<T*, std::pair<std::shared_ptr<T>, IPoolable::ReturnCallback>> _eventMap;
};

}  // namespace KorvelGames::BaseProject::PoolModule
