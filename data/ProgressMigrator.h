// Brings a loaded copy of the progress up to the current data version, one small step per version, each
// run over the global slot and the building slots still at its version. The quests slot never changes
// version. A copy whose version has no step (newer than the chain, or older than 1) is used as loaded.
#pragma once
#include <map>
#include <string>

#include "data/Progress.h"
#include "foundation/NestedTypesCollectionExtension.h"

namespace Data {

class Progress::Migrator {
 public:
  // One step from FromVersion to FromVersion + 1.
  class VersionMigrator {
   public:
    virtual ~VersionMigrator() = default;
    virtual int FromVersion() const = 0;
    virtual void Migrate(GlobalSlot& slot) const;
    virtual void Migrate(const std::string& buildingName, BuildingSlot& slot) const;
    int ToVersion() const { return FromVersion() + 1; }
    // Every slot at FromVersion is migrated, bumped to ToVersion and marked dirty, changed or not.
    void Migrate(State& state) const;
  };

  // Old four- and three-building saves carried inflated soft money.
  class Migrator1 : public VersionMigrator {
   public:
    int FromVersion() const override { return 1; }
    void Migrate(GlobalSlot& slot) const override;
    using VersionMigrator::Migrate;
  };
  // Element levels were folded into one building level.
  class Migrator2 : public VersionMigrator {
   public:
    int FromVersion() const override { return 2; }
    void Migrate(const std::string& buildingName, BuildingSlot& slot) const override;
    using VersionMigrator::Migrate;
  };
  // The tower base gained prebuilt stone steps.
  class Migrator3 : public VersionMigrator {
   public:
    static constexpr int prebuiltStoneStep = 93;
    static constexpr int maxStepStoneNew = 3002;
    int FromVersion() const override { return 3; }
    void Migrate(const std::string& buildingName, BuildingSlot& slot) const override;
    using VersionMigrator::Migrate;
  };
  // The tower base's stone track was rescaled from 3002 to 6812 steps.
  class Migrator4 : public VersionMigrator {
   public:
    static constexpr int maxStepStoneOld = 3002;
    static constexpr int maxStepStoneNew = 6812;
    int FromVersion() const override { return 4; }
    void Migrate(const std::string& buildingName, BuildingSlot& slot) const override;
    using VersionMigrator::Migrate;
  };
  // A building's level became its first decorations.
  class Migrator5 : public VersionMigrator {
   public:
    int FromVersion() const override { return 5; }
    void Migrate(const std::string& buildingName, BuildingSlot& slot) const override;
    using VersionMigrator::Migrate;
  };
  // Players past their first building get the remove-adverts promotion from now on.
  class Migrator6 : public VersionMigrator {
   public:
    static constexpr const char* keyRemoveAdsPromoStart =
        "ShopController::PromoStartTime_com.kelvorin.mirthvale.remove_ads";
    int FromVersion() const override { return 6; }
    void Migrate(GlobalSlot& slot) const override;
    using VersionMigrator::Migrate;
  };

  Migrator();
  Migrator(const Migrator&) = delete;
  Migrator& operator=(const Migrator&) = delete;

  // Runs the step of the copy's smallest slot version until the copy reaches Progress's version or no
  // step fits; true when at least one step ran.
  bool TryMigrate(State& state) const;

  // The steps by FromVersion.
  const std::map<int, VersionMigrator*>& Collection() const { return migrators_.byVersion; }

 private:
  // The nested-type collector's target: each step field lands here under its FromVersion.
  struct Migrators : Common::INestedTypeInstancesCollection<VersionMigrator> {
    void AddNestedTypeInstance(VersionMigrator* step) override;
    std::map<int, VersionMigrator*> byVersion;
  };

  Migrators migrators_;
  Migrator1 migrator1_;
  Migrator2 migrator2_;
  Migrator3 migrator3_;
  Migrator4 migrator4_;
  Migrator5 migrator5_;
  Migrator6 migrator6_;
};

}  // namespace Data
