import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [tailwindcss()],
  // The built-in catalogue and the built-in pack's images live once, beside the backend.
  publicDir: fileURLToPath(new URL('../catalogue/web', import.meta.url)),
  resolve: {
    alias: { '@catalogue': fileURLToPath(new URL('../catalogue', import.meta.url)) },
  },
  server: { port: 1420, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // One script module and one stylesheet: the host's policy hashes exactly one script.
    modulePreload: false,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    // The whole front end is one module by design; warn only well past its present size.
    chunkSizeWarningLimit: 800,
    rollupOptions: {
      // React Server Components markers mean nothing in a single client bundle.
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
});
