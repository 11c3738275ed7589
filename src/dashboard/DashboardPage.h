#pragma once
// The second screen's page: one HTML document with its style, script and commodity icons inside,
// so a phone needs nothing from anywhere else, and the policy that lets only those run.

#include <QByteArray>

namespace orbitra {

struct DashboardPage {
  QByteArray html;
  // Names the page's own script and style by their SHA-256, so nothing else may run on it.
  QByteArray contentSecurityPolicy;
};

DashboardPage BuildDashboardPage();

}  // namespace orbitra
