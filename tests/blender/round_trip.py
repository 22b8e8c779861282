"""The Blender round trip, run inside Blender:

    blender -b --factory-startup --python-exit-code 1 --python round_trip.py -- BUILD_DIR WORK_DIR

Builds a small scene (a UV-textured box, a double-sided smooth sphere, a vertex-coloured plane,
the box and the sphere each with an animation of its own, a camera and a point light), exports it
with Blender's own glTF exporter, converts it with sarvelin-convert and captures two ticks of it
with sarvelin-capture. Then checks the captured frames against what Blender knows: each object's
silhouette against Cycles' render of it alone at the same camera, the texture's corner colours on
the box's front face, the sphere lit, both animated objects moved, the plane's vertex colours.
"""

import math
import os
import subprocess
import sys

import bmesh
import bpy
import numpy
from bpy_extras.object_utils import world_to_camera_view

WIDTH, HEIGHT = 320, 240
FPS = 30
# Two frames in the holds of both animations: the converted scene plays one frame a tick.
FRAMES = (8, 50)
MIN_OVERLAP = 0.9       # intersection over union of a silhouette and Blender's
QUADRANTS = {           # the texture's quarters by (u >= 0.5, v >= 0.5): UV's v runs up
    (False, True): ("red", (1, 0, 0)),
    (True, True): ("green", (0, 1, 0)),
    (False, False): ("blue", (0, 0, 1)),
    (True, False): ("yellow", (1, 1, 0)),
}

MATERIALS = {"Box": "Picture", "Sphere": "Orange", "Plane": "White"}

failures = []


def check(condition, message):
    print(("ok: " if condition else "FAILED: ") + message)
    if not condition:
        failures.append(message)


# --- the scene

def quadrant_texture(folder):
    image = bpy.data.images.new("quadrants", 64, 64)
    pixels = []
    for y in range(64):           # Blender's rows run up: v = y / 64
        for x in range(64):
            pixels.extend(QUADRANTS[(x >= 32, y >= 32)][1] + (1,))
    image.pixels = pixels
    image.filepath_raw = os.path.join(folder, "quadrants.png")
    image.file_format = "PNG"
    image.save()
    return image


def material(name, colour=None, image=None):
    made = bpy.data.materials.new(name)
    made.use_nodes = True
    shader = made.node_tree.nodes["Principled BSDF"]
    if colour:
        shader.inputs["Base Color"].default_value = colour + (1,)
    if image:
        node = made.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = image
        made.node_tree.links.new(node.outputs["Color"], shader.inputs["Base Color"])
    return made


def hold_and_move(item, start, end):
    """Holds start up to frame 15, moves to end by frame 35 and holds it."""
    for frame, place in ((1, start), (15, start), (35, end), (60, end)):
        item.location = place
        item.keyframe_insert("location", frame=frame)


def textured_box(image):
    bpy.ops.mesh.primitive_cube_add(size=1.2, location=(-1.4, 0, 0.3))
    box = bpy.context.object
    box.name = "Box"
    # Every face shows the whole picture, its first corner at UV (0, 0).
    uv = box.data.uv_layers.active.data
    for face in box.data.polygons:
        for corner, loop in zip(((0, 0), (1, 0), (1, 1), (0, 1)), face.loop_indices):
            uv[loop].uv = corner
    box.data.materials.append(material(MATERIALS["Box"], image=image))
    hold_and_move(box, (-1.4, 0, 0.3), (-1.4, 0, 1.2))
    return box


def smooth_sphere():
    bpy.ops.mesh.primitive_uv_sphere_add(radius=0.8, location=(1.4, 0, 0.3), segments=32, ring_count=16)
    sphere = bpy.context.object
    sphere.name = "Sphere"
    bpy.ops.object.shade_smooth()
    made = material(MATERIALS["Sphere"], colour=(0.8, 0.3, 0.05))
    made.use_backface_culling = False    # double-sided, as Blender exports materials by default
    sphere.data.materials.append(made)
    hold_and_move(sphere, (1.4, 0, 0.3), (2.0, 0, -0.4))
    return sphere


def coloured_plane():
    """Two squares side by side, standing and facing the camera: red corners left, blue right.
    They share no points: Blender 3.4's exporter writes one colour a point, whatever its corners."""
    mesh = bpy.data.meshes.new("Plane")
    made = bmesh.new()
    for left in (-2.0, 0.05):
        corners = [made.verts.new((x, 0.8, z)) for z in (-2.2, -1.4) for x in (left, left + 1.95)]
        made.faces.new((corners[0], corners[1], corners[3], corners[2]))
    made.to_mesh(mesh)
    made.free()
    colours = mesh.color_attributes.new("Col", "BYTE_COLOR", "CORNER")
    for face, rgb in zip(mesh.polygons, ((1, 0, 0), (0, 0, 1))):
        for loop in face.loop_indices:
            colours.data[loop].color = rgb + (1,)
    mesh.materials.append(material(MATERIALS["Plane"], colour=(1, 1, 1)))
    plane = bpy.data.objects.new("Plane", mesh)
    bpy.context.scene.collection.objects.link(plane)
    return plane


def build_scene(folder):
    for item in list(bpy.data.objects):
        bpy.data.objects.remove(item)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start, scene.frame_end = 1, 60
    scene.render.resolution_x, scene.render.resolution_y = WIDTH, HEIGHT
    scene.render.resolution_percentage = 100
    items = {"Box": textured_box(quadrant_texture(folder)), "Sphere": smooth_sphere(), "Plane": coloured_plane()}

    camera = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    camera.location = (0, -9, 0)
    camera.rotation_euler = (math.radians(90), 0, 0)
    scene.collection.objects.link(camera)
    scene.camera = camera
    light = bpy.data.objects.new("Light", bpy.data.lights.new("Light", "POINT"))
    light.data.energy = 2000
    light.location = (0, -7, 2)
    scene.collection.objects.link(light)
    return items


# --- Blender's silhouettes and expectations

def render_silhouettes(items, folder):
    """Cycles' render of each object alone, with a transparent background: its alpha is the silhouette."""
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 4
    scene.cycles.use_denoising = False
    scene.render.film_transparent = True
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    masks = {}
    for name, item in items.items():
        for other in items.values():
            other.hide_render = other is not item
        for frame in FRAMES:
            scene.frame_set(frame)
            scene.render.filepath = os.path.join(folder, f"blender-{name}-{frame}.png")
            bpy.ops.render.render(write_still=True)
            masks[(name, frame)] = read_png(scene.render.filepath)[:, :, 3] > 0.5
    for item in items.values():
        item.hide_render = False
    return masks


def pixel_of(point):
    scene = bpy.context.scene
    view = world_to_camera_view(scene, scene.camera, point)
    return int(view.x * WIDTH), int((1 - view.y) * HEIGHT)


def plane_squares(plane):
    """The middle of each of the plane's squares, in pixels, with its vertex colour."""
    world = plane.matrix_world
    return [pixel_of(world @ face.center) + (name,) for face, name in zip(plane.data.polygons, ("red", "blue"))]


def box_front_corners(box, frame):
    """Where the box's front face (towards the camera, -y) shows each quarter of the picture:
    points a quarter of the way in from its corners, in pixels, with the quarter's colour."""
    bpy.context.scene.frame_set(frame)
    world = box.matrix_world
    face = min(box.data.polygons, key=lambda f: (world.to_3x3() @ f.normal).y)
    centre = world @ face.center
    uv = box.data.uv_layers.active.data
    spots = []
    for loop in face.loop_indices:
        corner = world @ box.data.vertices[box.data.loops[loop].vertex_index].co
        u, v = uv[loop].uv
        spots.append(pixel_of(corner.lerp(centre, 0.5)) + (QUADRANTS[(u >= 0.5, v >= 0.5)][0],))
    return spots


# --- sarvelin's side

def run(command, folder):
    print("$ " + " ".join(command))
    done = subprocess.run(command, cwd=folder, capture_output=True, text=True)
    sys.stdout.write(done.stdout + done.stderr)
    if done.returncode != 0:
        raise SystemExit(f"{command[0]} failed with status {done.returncode}")
    return done.stderr


def only_object(scene_text, keep):
    """The scene with every object but the keep-th (from 0) left out: an object's block runs from
    its LoadObject line to the next item or the ambient colour."""
    out, index, skipping = [], -1, False
    for line in scene_text.splitlines(keepends=True):
        word = line.split(maxsplit=1)[0] if line.strip() else ""
        if word == "LoadObject":
            index += 1
            skipping = index != keep
        elif word in ("AddNullObject", "AmbientColor", "AddLight", "LightColor"):
            skipping = False
        if not skipping:
            out.append(line)
    return "".join(out)


def capture(build, show, script, frame, frames_dir):
    os.makedirs(frames_dir, exist_ok=True)
    run([os.path.join(build, "tools/capture/sarvelin-capture"), "--size", f"{WIDTH}x{HEIGHT}", "--fps", "20",
         "--from", str(frame), "--to", str(frame + 1), "--frames", frames_dir, "--script", script], show)
    return read_png(os.path.join(frames_dir, "frame-000000.png"))


def read_png(path):
    """The picture's pixels as floats, rows from the top."""
    image = bpy.data.images.load(path)
    pixels = numpy.array(image.pixels[:], dtype=numpy.float32).reshape(image.size[1], image.size[0], 4)
    bpy.data.images.remove(image)
    return pixels[::-1]


def drawn(frame):
    return frame[:, :, :3].max(axis=2) > 8 / 255


def overlap(a, b):
    union = numpy.logical_or(a, b).sum()
    return numpy.logical_and(a, b).sum() / union if union else 0.0


def centre(mask):
    rows, columns = numpy.nonzero(mask)
    return (columns.mean(), rows.mean()) if len(rows) else (0.0, 0.0)


def colour_name(rgb):
    r, g, b = rgb[:3]
    if r > 2 * b and g > 2 * b and min(r, g) > 0.5 * max(r, g):
        return "yellow"
    return ("red", "green", "blue")[int(numpy.argmax((r, g, b)))]


def main():
    build, work = (os.path.abspath(a) for a in sys.argv[sys.argv.index("--") + 1:][:2])
    show = os.path.join(work, "show")
    os.makedirs(os.path.join(show, "data"), exist_ok=True)
    items = build_scene(work)
    bpy.ops.export_scene.gltf(filepath=os.path.join(work, "scene.glb"), export_format="GLB",
                              export_cameras=True, export_lights=True)
    masks = render_silhouettes(items, work)
    spots = {frame: box_front_corners(items["Box"], frame) for frame in FRAMES}
    squares = plane_squares(items["Plane"])

    warnings = run([os.path.join(build, "tools/convert/sarvelin-convert"), os.path.join(work, "scene.glb"),
                    "data/scene.lws"], show)
    check("black" not in warnings, "the converter warns of nothing drawn black")
    scene_path = os.path.join(show, "data", "scene.lws")
    with open(scene_path) as file:
        scene_text = file.read()
    objects = [line.split(maxsplit=1)[1].strip() for line in scene_text.splitlines() if line.startswith("LoadObject")]

    with open(os.path.join(show, "show.txt"), "w") as script:
        script.write("loadscene s data\\scene.lws\nplayscene s 0 1\nexit 100\n")
    whole = {frame: capture(build, show, "show.txt", frame, os.path.join(work, f"whole-{frame}")) for frame in FRAMES}

    places = {}
    for index, path in enumerate(objects):
        # Each object file holds its material's name as its surface's.
        with open(os.path.join(show, path.replace("\\", "/")), "rb") as file:
            surfaces = file.read()
        name = next((n for n, m in MATERIALS.items() if m.encode() + b"\0" in surfaces), None)
        if name is None:
            check(False, f"the object {path} has the surface of one of the scene's materials")
            continue
        alone = f"alone-{index}.lws"
        with open(os.path.join(show, "data", alone), "w") as file:
            file.write(only_object(scene_text, index))
        with open(os.path.join(show, f"alone-{index}.txt"), "w") as script:
            script.write(f"loadscene s data\\{alone}\nplayscene s 0 1\nexit 100\n")
        for frame in FRAMES:
            frame_pixels = capture(build, show, f"alone-{index}.txt", frame, os.path.join(work, f"alone-{index}-{frame}"))
            ours = drawn(frame_pixels)
            score = overlap(ours, masks[(name, frame)])
            check(score >= MIN_OVERLAP, f"{name} at frame {frame}: its silhouette overlaps Blender's by {score:.3f}")
            places[(name, frame)] = centre(ours)
            if name == "Sphere":
                brightness = frame_pixels[:, :, :3][ours].mean() if ours.any() else 0.0
                check(brightness > 0.15, f"the sphere is lit at frame {frame} (mean {brightness:.2f})")

    for name in ("Box", "Sphere"):
        if (name, FRAMES[0]) in places:
            (x0, y0), (x1, y1) = places[(name, FRAMES[0])], places[(name, FRAMES[1])]
            check(math.hypot(x1 - x0, y1 - y0) > 10, f"{name} moved between frames {FRAMES} "
                  f"({x0:.0f},{y0:.0f} to {x1:.0f},{y1:.0f})")

    for frame in FRAMES:
        for x, y, expected in spots[frame]:
            got = colour_name(whole[frame][y, x])
            check(got == expected, f"the box's front at ({x}, {y}), frame {frame}: {expected}, drawn {got}")

    for x, y, expected in squares:
        got = colour_name(whole[FRAMES[0]][y, x])
        check(got == expected, f"the plane's vertex colours at ({x}, {y}): {expected}, drawn {got}")

    if failures:
        print(f"round trip: {len(failures)} checks failed")
        sys.exit(1)
    print("round trip: every check passed")
    sys.exit(0)


main()
