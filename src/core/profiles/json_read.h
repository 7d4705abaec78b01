#pragma once

#include <json/value.h>

#include <cstdint>
#include <limits>
#include <string>

// Readers for documents that come from disk. A profile, list or macro file may
// have been edited by hand or damaged, and JsonCpp's as*() and const
// operator[] throw on a value of the wrong type; these never do. A member of
// the wrong type reads as the caller's default, a missing container as an
// empty one.
namespace tr40::json {

inline const Json::Value& Null() {
  static const Json::Value null;
  return null;
}

// The member `key` of an object; null when `value` is no object or lacks it.
inline const Json::Value& Member(const Json::Value& value, const char* key) {
  if (!value.isObject()) return Null();
  const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
  return found != nullptr ? *found : Null();
}

// Element i of an array; null when `value` is no array or too short.
inline const Json::Value& Element(const Json::Value& value, Json::ArrayIndex i) {
  if (!value.isArray() || i >= value.size()) return Null();
  return value[i];
}
inline const Json::Value& Element(const Json::Value& value, int i) {
  return i < 0 ? Null() : Element(value, static_cast<Json::ArrayIndex>(i));
}

// Element i of the array member `key`.
inline const Json::Value& ElementOf(const Json::Value& object, const char* key, int i) {
  return Element(Member(object, key), i);
}

// Number of elements; 0 for anything but an array.
inline Json::ArrayIndex ArraySize(const Json::Value& value) { return value.isArray() ? value.size() : 0; }

// A number as a 32-bit int. Integers wider than 32 bits keep their low 32
// bits (fields are truncated to their width anyway); booleans read as 0/1;
// reals with an integral part in range are cut toward zero; anything else is
// the fallback.
inline int AsInt(const Json::Value& value, int fallback = 0) {
  if (value.isInt()) return value.asInt();
  if (value.isInt64()) return static_cast<int>(static_cast<uint32_t>(value.asInt64()));
  if (value.isUInt64()) return static_cast<int>(static_cast<uint32_t>(value.asUInt64()));
  if (value.isBool()) return value.asBool() ? 1 : 0;
  if (value.isDouble()) {
    const double d = value.asDouble();
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int>(d);
  }
  return fallback;
}

// A flag: booleans as they are, numbers as non-zero; else the fallback.
inline bool AsBool(const Json::Value& value, bool fallback = false) {
  if (value.isBool()) return value.asBool();
  if (value.isNumeric()) return value.asDouble() != 0.0;
  return fallback;
}

inline std::string AsString(const Json::Value& value, const std::string& fallback = {}) {
  return value.isString() ? value.asString() : fallback;
}

inline int ReadInt(const Json::Value& object, const char* key, int fallback = 0) {
  return AsInt(Member(object, key), fallback);
}
inline bool ReadBool(const Json::Value& object, const char* key, bool fallback = false) {
  return AsBool(Member(object, key), fallback);
}
inline std::string ReadString(const Json::Value& object, const char* key, const std::string& fallback = {}) {
  return AsString(Member(object, key), fallback);
}
inline bool Has(const Json::Value& object, const char* key) { return !Member(object, key).isNull(); }

// For writing into a document that may hold the wrong type: makes `value` an
// object (or array), replacing what cannot be one, and returns it.
inline Json::Value& MakeObject(Json::Value& value) {
  if (!value.isObject()) value = Json::Value(Json::objectValue);
  return value;
}
inline Json::Value& MakeArray(Json::Value& value) {
  if (!value.isArray()) value = Json::Value(Json::arrayValue);
  return value;
}
// The member `key` of `object` (made an object first) as an object/array.
inline Json::Value& ObjectMember(Json::Value& object, const char* key) { return MakeObject(MakeObject(object)[key]); }
inline Json::Value& ArrayMember(Json::Value& object, const char* key) { return MakeArray(MakeObject(object)[key]); }

}  // namespace tr40::json
