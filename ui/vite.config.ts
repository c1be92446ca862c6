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
    // One script module with the whole front end, and one stylesheet: the host's
    // policy admits exactly the one module by its hash (tamber_embed refuses a
    // build that makes more than one script).
    modulePreload: false,
    // Terser packs the one module some 5 KiB (gzip) smaller than esbuild, which
    // every start of the page reads.
    minify: 'terser',
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    // The whole front end is one module by design; warn only well past its present size.
    chunkSizeWarningLimit: 1000,
    rollupOptions: {
      // React Server Components markers mean nothing in a client-only page.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
      output: { inlineDynamicImports: true, assetFileNames: 'assets/index-[hash][extname]' },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
  },
}));
