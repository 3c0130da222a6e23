// The simulators that instrument-sim can run, by name. Each instrument's
// simulator registers itself from its own file:
//
//   static sim::Registration reg("breaker", "circuit-breaker analyzer",
//       [](const QStringList& args) { return std::make_unique<BreakerSim>(args); });
#pragma once

#include "harness/simulator.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace sim {

using Factory = std::function<std::unique_ptr<Simulator>(const QStringList& args)>;

struct RegistryEntry {
  QString name;
  QString description;
  Factory factory;
};

class Registry {
 public:
  static void add(RegistryEntry entry);
  static const std::vector<RegistryEntry>& entries();
  static std::unique_ptr<Simulator> create(const QString& name, const QStringList& args);
};

struct Registration {
  Registration(const QString& name, const QString& description, Factory factory) {
    Registry::add(RegistryEntry{name, description, std::move(factory)});
  }
};

}  // namespace sim
