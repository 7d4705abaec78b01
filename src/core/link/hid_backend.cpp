/*
 * Hands out the installed backend when one is set, else a single hidraw backend built on first
 * use.
 */
#include "core/link/hid_backend.h"

#include <atomic>

#include "core/link/hidraw_backend.h"

namespace tr40 {
namespace {
std::atomic<HidBackend*> g_defaultBackend{nullptr};
}

HidBackend& DefaultHidBackend() {
  // Acquire pairs with the release store in SetDefaultHidBackend.
  if (HidBackend* backend = g_defaultBackend.load(std::memory_order_acquire)) return *backend;
  static HidrawBackend hidraw;
  return hidraw;
}

void SetDefaultHidBackend(HidBackend* backend) { g_defaultBackend.store(backend, std::memory_order_release); }

}  // namespace tr40
