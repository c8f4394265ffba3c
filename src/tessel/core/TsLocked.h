// One field of an object that several threads share, read or written under the object's
// lock, for objects whose accessors are nothing more than that:
//
//   TsString Doc::name() const { return tsLockedGet(mutex_, name_); }
//   void Doc::setName(const TsString& n) { tsLockedSet(mutex_, name_, n); }
#pragma once

#include <mutex>

template <class T> T tsLockedGet(std::mutex& mutex, const T& field) {
    std::lock_guard<std::mutex> lock(mutex);
    return field;
}

template <class T> void tsLockedSet(std::mutex& mutex, T& field, const T& value) {
    std::lock_guard<std::mutex> lock(mutex);
    field = value;
}
