/*
 * Gathers the show's files in one ContentBuilder and returns its list. Scene functions other than
 * blackScene receive the builder too, and as arguments they run before their scene is registered.
 * Pictures are handed over as functions, not as drawn images.
 */
#include "tools/showmaker/Show.h"

#include "tools/showmaker/ContentBuilder.h"
#include "tools/showmaker/Path.h"
#include "tools/showmaker/Pictures.h"
#include "tools/showmaker/ShowMusic.h"
#include "tools/showmaker/ShowScenes.h"

namespace showmaker {

// Has a light and a still camera but no objects, so there is nothing to see.
lightwave::Scene blackScene()
{
    lightwave::Scene scene;
    scene.lastFrame = 100;
    LightItem light;
    light.motion = stillMotion({0.0, 10.0, -10.0});
    scene.lights.push_back(light);
    scene.camera = stillMotion({0.0, 0.0, -10.0});
    return scene;
}

std::vector<ContentFile> showContent(int musicTicks)
{
    ContentBuilder content;
    content.scene("black.lws", blackScene());
    content.scene("tunnel.lws", mainScene(content, MainVariant::A));
    content.scene("tunnelb.lws", mainScene(content, MainVariant::B));
    content.scene("tunnelc.lws", mainScene(content, MainVariant::C));
    content.scene("tunneld.lws", mainScene(content, MainVariant::D));
    content.scene("orb.lws", orbScene(content));
    content.scene("stars.lws", starsScene(content));

    content.picture("panel.jpg", panelTexture);
    content.picture("tiles.jpg", tileTexture);
    content.picture("rock.jpg", rockTexture);
    content.picture("planet.jpg", planetTexture);
    content.picture("nebula.jpg", nebulaTexture);
    content.picture("glass.jpg", glassTexture);
    content.picture("lens.jpg", lensFlare);

    content.picture("black.jpg", blackPicture);
    content.picture("maskleft.jpg", leftMask);
    content.picture("maskright.jpg", rightMask);
    content.picture("endtitle.jpg", endTitle);
    content.picture("endtitlea.jpg", endTitleMask);

    // showMusicPlan caps musicTicks at the show's exit tick; a value of 600 starts the fade no
    // later than tick 540.
    content.music("sarvelin.mp3", showMusicPlan(musicTicks));
    return content.take();
}

} // namespace showmaker
