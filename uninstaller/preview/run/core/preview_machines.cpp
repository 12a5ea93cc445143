/*
 * Builds the preview machines of one preview around the looked-at machines, all sharing the
 * failure member, and hands them out as one bundle for a run.
 */
#include "preview/run/core/preview_machines.h"

namespace dellwyn {

// Members are initialized in their declaration order, whatever the order here; questions and
// noJournal are built by default.
PreviewMachines::PreviewMachines(const LookedMachines& looked)
    : files(looked.files, looked.probe, failure, looked.leadBytes),
      registry(looked.registry, looked.registryLister, failure, looked.leadBytes),
      ini(looked.ini, files, looked.probe, failure, looked.leadBytes),
      systemIni(looked.systemIni, looked.probe, failure),
      selfRegistration(looked.selfRegistration, failure, looked.libraryDirectories),
      services(looked.services, failure),
      databaseEngine(looked.databaseEngine, looked.registryLister, failure),
      dde(looked.dde, failure),
      host(files, looked.probe, failure),
      processes(failure),
      repair(looked.repair, files, failure, looked.temporaryDirectory),
      leadBytes(looked.leadBytes) {}

// Only the host comes from the caller; every other entry is one of this object's members, so each
// bundle of one object shares its overlays and its failure.
UninstallMachines PreviewMachines::Machines(UninstallHost& otherHost) {
  return UninstallMachines{files,      registry,           ini,
                           systemIni,  selfRegistration,   services,
                           databaseEngine, dde,            questions,
                           otherHost,  processes,          leadBytes,
                           noJournal};
}

}  // namespace dellwyn
