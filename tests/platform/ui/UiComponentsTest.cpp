/*
 * Checks that UI component values stay within their limits, whether they come through setters or
 * are written straight into fields found by name, as loaded content does. The second route needs
 * the component types registered first, and the limits must hold once the load batch has ended.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

using namespace uitest;

TEST(UiComponents, SliderAndImageFillStayWithinZeroToOne) {
  UiScene s;
  SceneObject& canvas = s.canvas("Canvas");
  SceneObject& bar = s.element("Bar", canvas, {0, 0}, {600, 40});
  SceneObject& fill = s.element("Fill", bar, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  auto& slider = bar.addComponent<Slider>();
  auto& image = fill.addComponent<Image>();
  slider.fillRect = ObjectRef(fill);
  // NaN needs its own row because every ordered comparison with it is false, so a simple clamp can
  // let it through; it has to come out as 0.
  struct Case {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {-0.5f, 0.f}, {1.7f, 1.f}, {1.f, 1.f}, {NAN, 0.f}};
  for (const Case& c : cases) {
    slider.setValue(c.in);
    EXPECT_EQ(slider.value(), c.out) << c.in;
    image.setFillAmount(c.in);
    EXPECT_EQ(image.fillAmount(), c.out) << c.in;
  }
  // The fill stretches from the bar's left edge to the value.
  slider.setValue(0.25f);
  // The bar is 600 wide and centred at 540, so it starts at 240, and a quarter of it is 150.
  EXPECT_FLOAT_EQ(canvasRectOf(fill).width, 150.f);
  EXPECT_FLOAT_EQ(canvasRectOf(fill).x, 240.f);
  // A progress bar adding its fill speed every frame stops at the top.
  for (int i = 0; i < 200; ++i) slider.setValue(slider.value() + 0.625f / 60.f);
  EXPECT_EQ(slider.value(), 1.f);
}

TEST(UiComponents, ContentSetsFieldsByNameAndOutOfRangeValuesAreLimited) {
  registerUiComponents();
  registerUiComponents();  // twice is harmless
  const TypeRegistry& r = TypeRegistry::global();
  // Stops the test at a missing type, because the code below uses the results of find without
  // checking them for null.
  for (const char* name : {"Canvas", "TextLabel", "Image", "Button", "Slider", "TouchSurface"})
    ASSERT_NE(r.find(name), nullptr) << name;
  for (auto [type, field] : {std::pair{"Canvas", "sortOrder"}, {"TextLabel", "text"}, {"TextLabel", "color"},
                             {"TextLabel", "fontSize"}, {"TextLabel", "alignment"}, {"Image", "picture"},
                             {"Image", "fillAmount"}, {"Image", "fillMethod"}, {"Image", "color"},
                             {"Image", "catchesTouches"}, {"Button", "interactable"}, {"Button", "onClick"},
                             {"Slider", "value"}, {"TouchSurface", "onPress"}, {"TouchSurface", "onRelease"}})
    EXPECT_NE(r.find(type)->findField(field), nullptr) << type << "." << field;

  // As the scene loader does: make the component, write the field, then the engine's steps run.
  UiScene s;
  SceneObject& o = s.engine.createObject("Bar");
  s.engine.beginLoadBatch();
  Component* c = r.find("Slider")->addTo(o);
  *static_cast<float*>(r.find("Slider")->findField("value")->address(*c)) = 3.f;
  // Writing through the field's address goes around setFillAmount, as the slider write above goes
  // around setValue, so neither setter has limited these values.
  Component* img = r.find("Image")->addTo(o);
  *static_cast<float*>(r.find("Image")->findField("fillAmount")->address(*img)) = -2.f;
  s.engine.endLoadBatch();
  EXPECT_EQ(static_cast<Slider*>(c)->value(), 1.f);
  EXPECT_EQ(static_cast<Image*>(img)->fillAmount(), 0.f);

  const EnumDesc& align = *r.find("TextLabel")->findField("alignment")->type->enumDesc;
  int v = -1;
  EXPECT_TRUE(align.valueOf("BottomRight", v));
  EXPECT_EQ(v, static_cast<int>(TextAlignment::BottomRight));
  EXPECT_TRUE(r.find("Image")->findField("fillMethod")->type->enumDesc->valueOf("Radial360", v));
}
