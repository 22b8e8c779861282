// A still frame of the page against the capture tool's frame at the same tick and size.
//
// The capture draws with llvmpipe, the page with whatever the browser has (SwiftShader here): a
// different rasteriser, whose edges, texture filtering and blending may round differently by a
// few levels, and a polygon edge may take a pixel the other takes. So a frame matches when no more
// than 1% of its pixels differ by more than 24 levels in a channel and the mean difference is
// under 2 levels: a frame of another tick, a missing layer or a wrong colour order fails both by far.

export const tolerance = { level: 24, pixelShare: 0.01, meanLevel: 2.0 };

// How the page's still (window.sarvelinStill) differs from the PNG at referenceUrl, read in the
// page: { pixelShare, meanLevel }, or { size } when the sizes differ.
export function stillDifference(page, referenceUrl) {
  return page.evaluate(async (url, level) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const expected = context.getImageData(0, 0, image.width, image.height).data;
    const { rgba, width, height } = window.sarvelinStill;
    if (width !== image.width || height !== image.height)
      return { size: `${width}x${height} against ${image.width}x${image.height}` };
    let total = 0;
    let far = 0;
    for (let i = 0; i < rgba.length; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(rgba[i + c] - expected[i + c]);
        total += d;
        most = Math.max(most, d);
      }
      if (most > level)
        ++far;
    }
    return { pixelShare: far / (width * height), meanLevel: total / (width * height * 3) };
  }, referenceUrl, tolerance.level);
}

// '' when the difference is within the tolerance, else what is wrong.
export function stillProblem(difference) {
  if (difference.size)
    return `the still is ${difference.size}`;
  if (difference.pixelShare <= tolerance.pixelShare && difference.meanLevel <= tolerance.meanLevel)
    return '';
  return `${(difference.pixelShare * 100).toFixed(2)}% of the pixels differ by more than ` +
    `${tolerance.level} levels, ${difference.meanLevel.toFixed(2)} levels on average`;
}
