// Runs first in every program the web build makes for node (test suites, benchmarks): node has
// no navigator, and SDL's gamepad and locale code ask it what the browser offers. An empty one
// answers "nothing", as a browser without gamepads would.
if (typeof navigator === "undefined") {
  globalThis.navigator = {};
}
