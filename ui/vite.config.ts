import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';

// react-router's package exports name only its development build, which shows a
// developer's screen ("Hey developer …") for an unknown route and runs extra
// checks. Its production build ships beside it; the program carries that one.
const routerProductionBuild = (file: string) =>
  fileURLToPath(new URL(`./node_modules/react-router/dist/production/${file}`, import.meta.url));

export default defineConfig(({ command }) => ({
  plugins: [tailwindcss()],
  // The built-in catalogue and the built-in pack's images live once, beside the backend.
  publicDir: fileURLToPath(new URL('../catalogue/web', import.meta.url)),
  resolve: {
    alias: [
      { find: '@catalogue', replacement: fileURLToPath(new URL('../catalogue', import.meta.url)) },
      ...(command === 'build'
        ? [
            { find: /^react-router$/, replacement: routerProductionBuild('index.mjs') },
            { find: /^react-router\/dom$/, replacement: routerProductionBuild('dom-export.mjs') },
          ]
        : []),
    ],
  },
  server: { port: 1420, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The page loads one script module and one stylesheet; the module imports
    // each page's code when the page is first opened (same origin, so the
    // policy's 'self' admits it), asking for the pieces that code shares with
    // other pages at the same time rather than after it. Every browser that
    // shows the page knows module preloads, so no polyfill.
    modulePreload: { polyfill: false },
    // Terser packs the code some 5 KiB (gzip) smaller than esbuild.
    minify: 'terser',
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    rollupOptions: {
      // React Server Components markers mean nothing in a client-only page.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
      output: {
        assetFileNames: 'assets/index-[hash][extname]',
        // Small shared pieces go into a piece that is loaded whenever they are, saving requests.
        experimentalMinChunkSize: 12_000,
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
  },
}));
