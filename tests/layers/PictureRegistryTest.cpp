// The picture registry: names match exactly, file paths without regard to case, the first match
// wins, and a surface image used twice is loaded once.

#include "layers/Picture.h"
#include "layers/LayerTestSupport.h"

#include <cstring>

namespace {

class PictureRegistryTest : public layertest::RecordingScreen {};

TEST_F(PictureRegistryTest, LookupsFollowInsertionOrderWithExactNamesAndCaseFreePaths)
{
    Picture* logo = makePicture("Logo");
    // Same name as the first on purpose: the registry accepts duplicates, and the lookup by name
    // must return the earlier one.
    Picture* secondLogo = makePicture("Logo");
    Picture* flare = makePicture("");
    // Set by hand, without loading a file, because the lookups compare only the stored text.
    std::strcpy(flare->filePath, "data\\lens.jpg");
    // These pictures are in both the registry and the fixture's owned list; TearDown merges the
    // two without duplicates, so each is deleted once.
    appendPicture(registry, logo);
    appendPicture(registry, secondLogo);
    appendPicture(registry, flare);

    EXPECT_EQ(registry.count, 3);
    EXPECT_EQ(findPictureByName(registry, "Logo"), logo);
    EXPECT_EQ(findPictureByName(registry, "logo"), nullptr);
    EXPECT_EQ(findPictureByPath(registry, "DATA\\LENS.JPG"), flare);
    // One character short: a path that is only a prefix does not match.
    EXPECT_EQ(findPictureByPath(registry, "data\\lens.jp"), nullptr);
    EXPECT_EQ(findPictureByPath(registry, ""), nullptr);    // pictures without a file do not match
    EXPECT_EQ(pictureAt(registry, 0), logo);
    EXPECT_EQ(pictureAt(registry, 2), flare);
    // Valid positions run from 0 to count - 1; either side of that gives null.
    EXPECT_EQ(pictureAt(registry, 3), nullptr);
    EXPECT_EQ(pictureAt(registry, -1), nullptr);
}

TEST_F(PictureRegistryTest, SurfaceImageOfALoadedPathIsSharedWhateverItsCase)
{
    const std::string path = write("x.jpg", fixtures::encodeJpeg(fixtures::Pixels::filled(4, 4, 0xFF808080u)));
    Picture* loaded = makePicture("pic");
    ASSERT_EQ(loadPicture(loaded, path.c_str()), 1);
    appendPicture(registry, loaded);

    std::string shouted = path;
    // The last five characters are "x.jpg", so only the file's own name changes case and the
    // folder part stays as it was.
    shouted.replace(shouted.size() - 5, 5, "X.JPG");
    Picture* fresh = makePicture();
    // The reference goes in pointing at the picture to fill and comes out pointing at the one to
    // use. On a match it is redirected and the fresh picture stays empty, still for the caller to
    // delete.
    Picture* reference = fresh;
    ASSERT_TRUE(findOrLoadSurfaceImage(registry, shouted.c_str(), &reference));
    EXPECT_EQ(reference, loaded);
    EXPECT_EQ(registry.count, 1);
    EXPECT_EQ(fresh->texture, nullptr);
}

TEST_F(PictureRegistryTest, SurfaceImageIsLoadedOnceAndAFailedOneIsNotRegistered)
{
    const std::string path = write("wall.png", fixtures::encodePng(fixtures::Pixels::filled(4, 4, 0xFF101010u), false));
    Picture* first = makePicture();
    Picture* reference = first;
    ASSERT_TRUE(findOrLoadSurfaceImage(registry, path.c_str(), &reference));
    EXPECT_EQ(reference, first);
    EXPECT_NE(first->texture, nullptr);
    EXPECT_STREQ(first->filePath, path.c_str());

    Picture* second = makePicture();
    reference = second;
    ASSERT_TRUE(findOrLoadSurfaceImage(registry, path.c_str(), &reference));
    EXPECT_EQ(reference, first);

    // On failure the reference still points at the caller's picture, which gets no texture, and
    // the count stays at the one image loaded before.
    Picture* missing = makePicture();
    reference = missing;
    EXPECT_FALSE(findOrLoadSurfaceImage(registry, (directory + "/none.jpg").c_str(), &reference));
    EXPECT_EQ(reference, missing);
    EXPECT_EQ(missing->texture, nullptr);
    EXPECT_EQ(registry.count, 1);
}

}  // namespace
