// The user interface's shared looks: currency and state icons and the palette every screen draws with.
#pragma once
#include "engine/core/Math.h"
#include "foundation/SingletonAsset.h"

namespace Data {

class Style : public Common::SingletonAsset<Style> {
  MV_OBJECT(Style, engine::DataAsset, "Data.Style")
 public:
  engine::NamedAsset* IconSoft() const { return iconSoft.get(); }
  engine::NamedAsset* IconHard() const { return iconHard.get(); }
  engine::NamedAsset* IconTime() const { return iconTime.get(); }
  engine::NamedAsset* IconAds() const { return iconAds.get(); }
  engine::NamedAsset* IconFree() const { return iconFree.get(); }
  engine::NamedAsset* IconComplete() const { return iconComplete.get(); }
  engine::NamedAsset* IconLock() const { return iconLock.get(); }

  engine::Color ColorBackground() const { return colorBackground; }
  engine::Color ColorText() const { return colorText; }
  engine::Color ColorTextMinor() const { return colorTextMinor; }
  engine::Color ColorEmphasis() const { return colorEmphasis; }
  engine::Color ColorAggressive() const { return colorAggressive; }
  engine::Color ColorFrameEmbossed() const { return colorFrameEmbossed; }
  engine::Color ColorFrameEmphasized() const { return colorFrameEmphasized; }

  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::NamedAsset> iconSoft, iconHard, iconTime, iconAds, iconFree, iconComplete, iconLock;
  engine::Color colorBackground = engine::Color::White();
  engine::Color colorText = engine::Color::Black();
  engine::Color colorTextMinor = engine::Color::Black();
  engine::Color colorEmphasis = engine::Color::White();
  engine::Color colorAggressive = engine::Color::White();
  // Seeds for a new asset, in the 0..1 range the colour type expects; the shipped asset sets its own.
  engine::Color colorFrameEmbossed{238 / 255.f, 238 / 255.f, 238 / 255.f};
  engine::Color colorFrameEmphasized{1.f, 240 / 255.f, 175 / 255.f};
};

}  // namespace Data
